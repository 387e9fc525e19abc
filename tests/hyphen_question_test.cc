#include "dialogue/hyphen_question.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

std::string Question(const std::string& prompt_form, const std::string& echo) {
  return "\n   " + prompt_form + " - дефис? (Y/N/#) " + echo;
}

const std::string kAskMoskva = Question("мос- ква", "N  -->  москва");

struct Asked {
  Answer answer;
  std::string console;  // cp866
};

// The question about "мос- ква", answered by `keys`.
Asked AskMoskva(const std::string& keys) {
  const std::string left = Cp866FromUtf8("мос");
  const std::string right = Cp866FromUtf8("ква");
  KeysAsker asker(keys);
  testing::internal::CaptureStdout();
  const Answer answer = asker.Ask({left, right});
  return {answer, testing::internal::GetCapturedStdout()};
}

// The key decides the verdict; Ctrl-C and the end of the input join
// without being an answer, and the echo shows the word as it was decided.
TEST(HyphenQuestionTest, KeysGiveTheVerdict) {
  struct KeyCase {
    std::string key;  // cp866; empty: the input has ended
    Verdict verdict;
    bool given;
    std::string echo;  // UTF-8
  };
  const KeyCase cases[] = {
      {"y", Verdict::kKeep, true, "Y  -->  мос-ква"},
      {"\x8D", Verdict::kKeep, true, "Y  -->  мос-ква"},  // Н
      {"3", Verdict::kMark, true, "#  -->  мос#ква"},
      {"n", Verdict::kJoin, true, "N  -->  москва"},
      {"\xA4", Verdict::kJoin, true, "N  -->  москва"},  // д
      {"\x03", Verdict::kJoin, false, "N  -->  москва"},  // Ctrl-C in raw mode
      {"", Verdict::kJoin, false, "N  -->  москва"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    const Asked asked = AskMoskva(c.key);
    EXPECT_EQ(asked.answer.verdict, c.verdict);
    EXPECT_EQ(asked.answer.given, c.given);
    EXPECT_EQ(asked.console, Cp866FromUtf8("\n   мос- ква - дефис? (Y/N/#) " + c.echo));
  }
}

// --- The question through the program, its answers piped in ---

class DehyphenationEndToEnd : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(DehyphenationEndToEnd, PipedAnswers) {
  const std::string book = Dos("аб^вг ёл^ка мос^ква\n");
  WriteFileBytes(folder_ + "/book.txt", book);
  // The third question finds the input ended: it joins.
  const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt"}, folder_, "y#");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(result.output.find(Dos("\nУдаление переносов слов...") +
                               Dos(Question("аб- вг", "Y  -->  аб-вг")) +
                               Dos(Question("ёл- ка", "#  -->  ёл#ка")) + Dos(kAskMoskva) +
                               Dos("\nУдаление мусора")),
            std::string::npos)
      << Utf8FromCp866(result.output);
  EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"), Dos("аб-вг ёл#ка москва\r\n"));
  EXPECT_EQ(ReadFileBytes(folder_ + "/book.txt"), book);
}

TEST_F(DehyphenationEndToEnd, QuestionInAUtf8Console) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows console shows cp866 as it is";
  WriteFileBytes(folder_ + "/book.txt", Dos("мос^ква\n"));
  const ChildResult result =
      RunProgram(ProgramUnderTest(), {"book.txt"}, folder_, "н", {"LC_ALL=C.UTF-8"});
  EXPECT_NE(result.output.find("\n   мос- ква - дефис? (Y/N/#) Y  -->  мос-ква\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"), Dos("мос-ква\r\n"));
}

// With the input closed, /few (in any case) changes no byte of the output:
// it only leaves unasked what the end of the input would have joined. The
// questions it still asks are among those asked without it.
TEST_F(DehyphenationEndToEnd, FewQuestionsChangeNoByteOfAnUnansweredRun) {
  const std::string book = Dos(
      "Стало быть, он ушёл. И стало^быть так: шмур^дяк, кварб^ляне\n"
      "и хлюп^дрыж. Так, быть может, и было.\n");
  WriteFileBytes(folder_ + "/book.txt", book);
  const auto questions = [](const ChildResult& result) {
    std::vector<std::string> shown;
    const std::string end = Dos(" - дефис? (Y/N/#) ");
    for (std::size_t at = result.output.find(end); at != std::string::npos;
         at = result.output.find(end, at + 1)) {
      const std::size_t start = result.output.rfind("\n   ", at) + 4;
      shown.push_back(Utf8FromCp866(result.output.substr(start, at - start)));
    }
    return shown;
  };
  const ChildResult every = RunProgram(ProgramUnderTest(), {"book.txt"}, folder_);
  const std::string out = ReadFileBytes(folder_ + "/book.out");
  EXPECT_EQ(questions(every),
            (std::vector<std::string>{"стало- быть", "шмур- дяк", "кварб- ляне", "хлюп- дрыж"}));
  for (const char* option : {"/few", "/FEW", "/Few"}) {
    SCOPED_TRACE(option);
    std::filesystem::remove(folder_ + "/book.out");
    const ChildResult few = RunProgram(ProgramUnderTest(), {option, "book.txt"}, folder_);
    EXPECT_EQ(few.exit_status, 0);
    EXPECT_EQ(questions(few), std::vector<std::string>{"стало- быть"});
    EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"), out);
  }
}

#ifdef VERNA_REGISTRY_FILE
// With the built speller, whose store names no user dictionary: the answers
// go into the user's own list, in the folder the environment gives, and the
// next run of the same book asks nothing and writes the same output.
TEST_F(DehyphenationEndToEnd, AnswersAreRememberedForTheNextRun) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows build has no Russian speller";
  const std::string book = Dos("Он сказал: кварб^ляне, шмур^дяк и хлюп^дрыж.\n");
  const std::vector<std::string> asked = {"кварб- ляне", "шмур- дяк", "хлюп- дрыж"};
  struct {
    const char* name;
    std::vector<std::string> environment;  // FOLDER stands for the test's folder
    std::string list;                      // where the answers go, in the test's folder
  } cases[] = {
      {"the configuration folder", {"XDG_CONFIG_HOME=FOLDER/config"},
       "/config/verna/custom.dic"},
      {"the home's", {"XDG_CONFIG_HOME=", "HOME=FOLDER/home"},
       "/home/.config/verna/custom.dic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/book.txt", book);
    std::vector<std::string> environment = {"VERNA_REGISTRY=" VERNA_REGISTRY_FILE};
    for (const std::string& entry : c.environment) {
      const std::size_t at = entry.find("FOLDER");
      environment.push_back(at == std::string::npos ? entry : entry.substr(0, at) + folder +
                                                                  entry.substr(at + 6));
    }
    // The words the questions showed, in order.
    const auto questions = [](const ChildResult& result) {
      const std::string end = Dos(" - дефис? (Y/N/#) ");
      std::vector<std::string> shown;
      for (std::size_t at = result.output.find(end); at != std::string::npos;
           at = result.output.find(end, at + 1)) {
        const std::size_t start = result.output.rfind("\n   ", at) + 4;
        shown.push_back(Utf8FromCp866(result.output.substr(start, at - start)));
      }
      return shown;
    };
    // Unanswered questions add nothing: the next run asks them again.
    for (int run = 1; run <= 2; ++run) {
      const ChildResult unanswered = RunProgram(ProgramUnderTest(), {"book.txt"}, folder, "",
                                                environment);
      EXPECT_EQ(questions(unanswered), asked) << "run " << run;
      EXPECT_FALSE(std::filesystem::exists(folder + c.list));
    }
    const ChildResult answered =
        RunProgram(ProgramUnderTest(), {"book.txt"}, folder, "nyn", environment);
    EXPECT_EQ(questions(answered), asked);
    const std::string out = ReadFileBytes(folder + "/book.out");
    EXPECT_EQ(out, Dos("Он сказал: кварбляне, шмур-дяк и хлюпдрыж.\r\n"));
    EXPECT_EQ(ReadFileBytes(folder + c.list), "кварбляне\nшмур-дяк\nхлюпдрыж\n");
    const ChildResult again = RunProgram(ProgramUnderTest(), {"book.txt"}, folder, "", environment);
    EXPECT_TRUE(questions(again).empty()) << Utf8FromCp866(again.output);
    EXPECT_EQ(ReadFileBytes(folder + "/book.out"), out);
    std::filesystem::remove_all(folder);
  }
}

// Pre-reform spellings are read as their modern forms: the speller joins
// their breaks without a question.
TEST_F(DehyphenationEndToEnd, PreReformWordsAreTheSpellersToJoin) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows build has no Russian speller";
  WriteFileBytes(folder_ + "/book.txt",
                 Dos("надле^жащаго распоряжав^шагося безпо^койный обез^куражило произ^шествие\n"));
  const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt"}, folder_, "",
                                        {"VERNA_REGISTRY=" VERNA_REGISTRY_FILE});
  EXPECT_EQ(result.output.find(Dos("дефис?")), std::string::npos) << Utf8FromCp866(result.output);
  EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"),
            Dos("надлежащаго распоряжавшагося безпокойный обезкуражило произшествие\r\n"));
}

// Two runs answering at the same time into one list lose no word.
TEST_F(DehyphenationEndToEnd, RunsAnsweringAtOnceLoseNoWord) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows build has no Russian speller";
  const std::string letters[] = {"б", "в", "г", "д", "з", "к", "л", "м", "н", "п",
                                 "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ", "ж"};
  std::vector<std::string> words;  // UTF-8, each asked about once
  std::string books[2];
  for (int book = 0; book < 2; ++book) {
    for (int i = 0; i < 5; ++i) {
      for (const std::string& last : letters) {
        const std::string left = "хлю" + letters[book * 5 + i] + "ж";
        books[book] += left + "^дры" + last + " ";
        words.push_back(left + "дры" + last);
      }
    }
    WriteFileBytes(folder_ + "/book" + std::to_string(book) + ".txt", Dos(books[book] + "\n"));
  }
  const std::vector<std::string> environment = {
      "LC_ALL=C", "VERNA_REGISTRY=" VERNA_REGISTRY_FILE, "XDG_CONFIG_HOME=" + folder_ + "/config"};
  ChildProcess runs[2];
  for (int book = 0; book < 2; ++book) {
    std::string error;
    ASSERT_TRUE(StartChild({ProgramUnderTest(), "book" + std::to_string(book) + ".txt"}, folder_,
                           environment, &runs[book], &error))
        << error;
  }
  for (ChildProcess& run : runs) WriteToChild(&run, std::string(100, 'n'));
  for (ChildProcess& run : runs) EXPECT_EQ(FinishChild(&run).exit_status, 0);
  std::vector<std::string> listed;
  std::istringstream list(ReadFileBytes(folder_ + "/config/verna/custom.dic"));
  for (std::string line; std::getline(list, line);) listed.push_back(line);
  std::sort(listed.begin(), listed.end());
  std::sort(words.begin(), words.end());
  EXPECT_EQ(listed, words);
}
#endif

// Ctrl-C (or kill) while the key is awaited: the key is still read and its
// answer applied, then the run ends in order with an empty output.
TEST_F(DehyphenationEndToEnd, InterruptionAtAQuestion) {
#ifdef _WIN32
  GTEST_SKIP() << "no signal reaches another process here; tested from Linux under Wine";
#endif
  for (bool terminate : {false, true}) {
    // Under Wine only the interrupt becomes the console's Ctrl-C event.
    if (terminate && WindowsProgramUnderTest()) continue;
    SCOPED_TRACE(terminate ? "SIGTERM" : "SIGINT");
    WriteFileBytes(folder_ + "/book.txt", Dos("мос^ква и ел^ка\n"));
    WriteFileBytes(folder_ + "/next.txt", "next\n");
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(StartChild({ProgramUnderTest(), "book.txt", "next.txt"}, folder_,
                           {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"}, &child, &error))
        << error;
    std::string output;
    ASSERT_TRUE(ReadChildOutputUntil(&child, Dos(" - дефис? (Y/N/#) "), &output));
    ASSERT_TRUE(SignalChild(child, terminate));
    // The handler's messages show before the key is given.
    ASSERT_TRUE(ReadChildOutputUntil(&child, Dos("Завершение операции...\n"), &output));
    ASSERT_TRUE(WriteToChild(&child, "y"));
    CloseChildInput(&child);
    const ChildResult result = FinishChild(&child, output);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, terminate ? 143 : 130);
    const std::string message = terminate ? "\n\nРабота программы прервана !\n"
                                          : "\n\nРабота программы прервана пользователем!\n";
    EXPECT_NE(result.output.find(Dos(Question("мос- ква", "") + message +
                                     "Завершение операции...\nY  -->  мос-ква")),
              std::string::npos)
        << Utf8FromCp866(result.output);
    // No second question: the pass ended after the answer. On Windows the
    // console's handler runs on a thread of its own and sets the flag after
    // its messages, so the pass may reach one more mark before it stops.
    if (!WindowsProgramUnderTest()) {
      EXPECT_EQ(result.output.find(Dos("ел- ка")), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"), "");
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/next.out"));
  }
}

}  // namespace
