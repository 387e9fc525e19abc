#include "dialogue/hyphen_question.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/library.h"
#include "spell/spell_engine.h"
#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

struct Asked {
  Answer answer;
  std::string console;  // cp866
};

// The question about "мос- ква", answered by `keys`.
Asked AskMoskva(const std::string& keys, SpellEngine* speller) {
  const std::string left = Cp866FromUtf8("мос");
  const std::string right = Cp866FromUtf8("ква");
  const std::string hyphenated = Cp1251FromUtf8("мос-ква");
  const std::string joined = Cp1251FromUtf8("москва");
  KeysAsker asker(keys);
  testing::internal::CaptureStdout();
  const Answer answer =
      asker.Ask({left, right, hyphenated.c_str(), joined.c_str(), speller});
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
    const Asked asked = AskMoskva(c.key, nullptr);
    EXPECT_EQ(asked.answer.verdict, c.verdict);
    EXPECT_EQ(asked.answer.given, c.given);
    EXPECT_FALSE(asked.answer.speller_learned) << "no speller, nothing learned";
    EXPECT_EQ(asked.console, Cp866FromUtf8("\n   мос- ква - дефис? (Y/N/#) " + c.echo));
  }
}

// A given answer is offered to the speller's user dictionary, and the
// speller is said to have learned only when it took the word.
TEST(HyphenQuestionTest, WhatTheSpellerLearns) {
  const std::string folder = MakeTempFolder();
  LibraryHandle library = LoadDynamicLibrary(VERNA_FAKE_PROOFING);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<FakeProofingControlEntry>(
      FindLibraryEntry(library, kFakeProofingControlName));
  ASSERT_NE(entry, nullptr);
  FakeProofingControl* control = entry();
  struct LearnCase {
    std::string key;
    uint16_t add_result;  // what the user dictionary answers
    bool learned;
    std::string offered;  // UTF-8; empty: nothing offered
  };
  const LearnCase cases[] = {
      {"y", 0, true, "мос-ква"},
      {"n", 0, true, "москва"},
      {"#", 0, false, ""},
      {"\x03", 0, false, ""},
      {"", 0, false, ""},
      {"n", 5, false, "москва"},
  };
  const std::string words = folder + "/words.txt";
  const std::string user = folder + "/user.dic";
  WriteFileBytes(words, "");
  for (const LearnCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key) + " add " + std::to_string(c.add_result));
    WriteFileBytes(user, "");
    SpellEngine engine(1049, user.c_str(), VERNA_FAKE_PROOFING, words.c_str());
    ASSERT_TRUE(engine.Ready());
    *control = {};
    control->add_user_result = c.add_result;
    const Asked asked = AskMoskva(c.key, &engine);
    EXPECT_EQ(asked.answer.speller_learned, c.learned);
    std::vector<std::string> offered;
    for (int i = 0; i < control->call_count && i < kFakeMaxCalls; ++i) {
      if (std::string(control->calls[i].entry) == "SpellAddUdr") {
        offered.push_back(control->calls[i].word);
      }
    }
    const std::vector<std::string> expected =
        c.offered.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{Cp1251FromUtf8(c.offered)};
    EXPECT_EQ(offered, expected);
  }
  *control = {};
  ReleaseDynamicLibrary(library);
  std::filesystem::remove_all(folder);
}

}  // namespace
