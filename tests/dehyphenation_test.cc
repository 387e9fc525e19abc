#include "passes/dehyphenation/dehyphenation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "charset/tables.h"
#include "dialogue/hyphen_question.h"
#include "platform/library.h"
#include "spell/spell_engine.h"
#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The questions of the last pass, as the word was shown, and how many keys
// answered them.
std::vector<std::string> questions_asked;
std::size_t keys_used = 0;

struct PassResult {
  std::string output;
  std::string console;
};

// The pass over `input` with `keys` to answer its questions; `stop_at_question`:
// the run is asked to stop while a key is awaited.
PassResult RunPass(const std::string& input, const std::string& keys,
                   BookSearch search = BookSearch::kIndexed, SpellEngine* speller = nullptr,
                   bool stop_at_question = false, Questions questions = Questions::kEvery) {
  WorkingTexts texts;
  LoadSourceText(texts, input);
  KeysAsker asker(keys);
  asker.stop_at_question = stop_at_question;
  testing::internal::CaptureStdout();
  RemoveHyphenation(texts, speller, asker, search, questions);
  PassResult result{TargetString(texts), testing::internal::GetCapturedStdout()};
  questions_asked = asker.questions;
  keys_used = asker.keys_used;
  StopRequested = false;
  return result;
}

std::string Question(const std::string& prompt_form, const std::string& echo) {
  return "\n   " + prompt_form + " - дефис? (Y/N/#) " + echo;
}

struct PassCase {
  const char* name;
  std::string input;    // UTF-8, made cp866
  std::string keys;     // cp866 bytes, one a question
  std::string output;   // UTF-8
  std::string console;  // UTF-8
};

const std::string kAskMoskva = Question("мос- ква", "N  -->  москва");

// Without the speller: the book and the user decide. Every case runs with
// both ways of searching the book.
TEST(RemoveHyphenationTest, DecisionsWithoutTheSpeller) {
  const PassCase cases[] = {
      {"joined form earlier, case does not matter", " Москва и мос^ква", "",
       " Москва и москва", ""},
      {"hyphenated form later", " мос^ква и мос-ква.", "", " мос-ква и мос-ква.", ""},
      {"joined form searched first", " мос^ква и мос-ква, москва", "",
       " москва и мос-ква, москва", ""},
      {"joined form later", " мос^ква, москва", "", " москва, москва", ""},
      {"hyphenated form earlier", " мос-ква и мос^ква", "", " мос-ква и мос-ква", ""},
      {"followed by a hyphen is no whole word", " москва-река и мос^ква", "n",
       " москва-река и москва", kAskMoskva},
      {"a match at the first byte does not count", "Москва и мос^ква", "n",
       "Москва и москва", kAskMoskva},
      {"Latin look-alikes fold together", " Mocквa и мос^ква", "", " Mocквa и москва", ""},
      {"yo does not match ye", " ёлка и ел^ка", "n", " ёлка и елка",
       Question("ел- ка", "N  -->  елка")},
      {"a word in capitals", " МОС^КВА", "y", " МОС-КВА", Question("МОС- КВА", "Y  -->  МОС-КВА")},
      {"an earlier answer settles the same word later", " мос^ква мос^ква", "y",
       " мос-ква мос-ква", Question("мос- ква", "Y  -->  мос-ква")},
      {"an earlier join settles the same word later", " мос^ква мос^ква", "n",
       " москва москва", kAskMoskva},
      {"the word joined so far ends the written text", " а^а^а", "n", " ааа",
       Question("а- а", "N  -->  аа")},
      {"the word kept so far ends the written text", " а^а^а", "y", " а-а-а",
       Question("а- а", "Y  -->  а-а")},
      {"two marks in one word, two questions", " аб^вг^де", "yn", " аб-вгде",
       Question("аб- вг", "Y  -->  аб-вг") + Question("вг- де", "N  -->  вгде")},
      {"apostrophes around the word are no part of it", " 'мос^ква' ", "n", " 'москва' ",
       kAskMoskva},
      {"one hyphen at each edge is dropped", " --мос^ква-- ", "n", " --москва-- ",
       Question("-мос- ква-", "N  -->  -москва-")},
      {"the left part may begin the text", "ab^cd", "n", "abcd",
       Question("ab- cd", "N  -->  abcd")},
      {"no mark, no change", "Просто текст.\nДругая строка.\n", "",
       "Просто текст.\nДругая строка.\n", ""},
  };
  for (BookSearch search : {BookSearch::kIndexed, BookSearch::kScanned}) {
    for (const PassCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (search == BookSearch::kIndexed ? " (index)" : " (scan)"));
      const PassResult result = RunPass(Dos(c.input), c.keys, search);
      EXPECT_EQ(result.output, Dos(c.output));
      EXPECT_EQ(result.console, Dos(c.console));
      EXPECT_EQ(keys_used, c.keys.size()) << "every key answers a question";
    }
  }
}

TEST(RemoveHyphenationTest, MarksThatAreNoBreak) {
  const PassCase cases[] = {
      {"letter, then digit", " ax^2 b", "", " ax-2 b", ""},
      {"small letter, then capital", " слово^Слово", "", " слово-Слово", ""},
      {"capital, then small letter", " М^осква", "", " М^осква", ""},
      {"letter, then space", " ab^ cd", "", " ab^ cd", ""},
      {"digit before", " 1^2", "", " 1^2", ""},
      {"letter, then hyphen", " мос^-ква", "", " мос^-ква", ""},
      {"letter, then apostrophe", " мос^'ква", "", " мос^'ква", ""},
      {"the first byte of the text", "^мос", "", "^мос", ""},
      {"the last byte of the text", " мос^", "", " мос^", ""},
      {"two marks side by side", " мос^^ква", "", " мос^^ква", ""},
      {"letter, then line feed", " мос^\nква", "", " мос^\nква", ""},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PassResult result = RunPass(Dos(c.input), c.keys);
    EXPECT_EQ(result.output, Dos(c.output));
    EXPECT_EQ(result.console, Dos(c.console));
  }
}

TEST(RemoveHyphenationTest, AnswerKeys) {
  struct KeyCase {
    std::string key;  // cp866; empty: the input has ended
    std::string output;
    std::string echo;
  };
  const KeyCase cases[] = {
      {"Y", " мос-ква", "Y  -->  мос-ква"},
      {"y", " мос-ква", "Y  -->  мос-ква"},
      {"\xAD", " мос-ква", "Y  -->  мос-ква"},  // н
      {"\x8D", " мос-ква", "Y  -->  мос-ква"},  // Н
      {"#", " мос#ква", "#  -->  мос#ква"},
      {"\xFC", " мос#ква", "#  -->  мос#ква"},  // №
      {"3", " мос#ква", "#  -->  мос#ква"},
      {"N", " москва", "N  -->  москва"},
      {"n", " москва", "N  -->  москва"},
      {"\n", " москва", "N  -->  москва"},
      {"\x03", " москва", "N  -->  москва"},  // Ctrl-C in raw mode
      {"\xA4", " москва", "N  -->  москва"},  // д
      {"", " москва", "N  -->  москва"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    const PassResult result = RunPass(Dos(" мос^ква"), c.key);
    EXPECT_EQ(result.output, Dos(c.output));
    EXPECT_EQ(result.console, Dos(Question("мос- ква", c.echo)));
  }
}

// A word of up to 997 bytes is weighed; a longer one is left with its
// mark, unasked.
TEST(RemoveHyphenationTest, WordTooLongToWeigh) {
  for (int64_t length : {997, 998, 5000}) {
    SCOPED_TRACE(length);
    const std::string left(static_cast<std::size_t>(length / 2), 'a');
    const std::string right(static_cast<std::size_t>(length - length / 2), 'b');
    const std::string input = " " + left + "^" + right + " x";
    const PassResult result = RunPass(input, "y");
    if (length <= kLongestBrokenWord) {
      EXPECT_EQ(result.output, " " + left + "-" + right + " x");
      ASSERT_EQ(questions_asked.size(), 1u);
      EXPECT_EQ(questions_asked[0], left + "- " + right);
    } else {
      EXPECT_EQ(result.output, input);
      EXPECT_TRUE(questions_asked.empty());
    }
  }
}

// --- With the speller ---

// The fake speller module over a cp1251 word list ("word<TAB>first" makes
// "first" its first suggestion); its log shows every check and suggestion
// the pass asked for.
class RemoveHyphenationWithSpeller : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    library_ = LoadDynamicLibrary(VERNA_FAKE_PROOFING);
    ASSERT_NE(library_, nullptr);
    auto entry = reinterpret_cast<FakeProofingControlEntry>(
        FindLibraryEntry(library_, kFakeProofingControlName));
    ASSERT_NE(entry, nullptr);
    control_ = entry();
  }
  void TearDown() override {
    *control_ = {};
    ReleaseDynamicLibrary(library_);
    std::filesystem::remove_all(folder_);
  }

  // The speller's calls since the engine started, as "check word" and
  // "suggest word" in cp1251.
  std::vector<std::string> SpellerCalls() const {
    std::vector<std::string> calls;
    for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
      const FakeCall& call = control_->calls[i];
      if (std::string(call.entry) != "SpellCheck") continue;
      calls.push_back((call.command == kSuggestCommand ? "suggest " : "check ") +
                      std::string(call.word));
    }
    return calls;
  }

  std::string folder_;
  LibraryHandle library_ = nullptr;
  FakeProofingControl* control_ = nullptr;
};

// The speller decides before the book, hyphenated form first, and only when
// it accepts a form and offers exactly it first; each case's book would
// decide the other way, so the output shows who decided.
TEST_F(RemoveHyphenationWithSpeller, DecisionsWithTheSpeller) {
  struct SpellerCase {
    const char* name;
    std::string words;  // UTF-8 word list, made cp1251
    bool usable;
    uint16_t suggest_result;  // what the suggest command answers
    bool no_suggestions;      // the suggest command offers nothing
    std::string input;        // UTF-8, made cp866
    std::string keys;
    std::string output;
    std::string console;
    std::vector<std::string> calls;  // UTF-8, made cp1251
  };
  const SpellerCase cases[] = {
      {"hyphenated form accepted and offered: kept, the book not asked", "мос-ква\n", true, 0,
       false, " москва и мос^ква", "", " москва и мос-ква", "",
       {"check мос-ква", "suggest мос-ква"}},
      {"first suggestion differs in case: the joined form is tried",
       "мос-ква\tМос-ква\nмосква\n", true, 0, false, " мос^ква и мос-ква", "",
       " москва и мос-ква", "",
       {"check мос-ква", "suggest мос-ква", "check москва", "suggest москва"}},
      {"joined form accepted and offered: joined; a rejected form is not suggested for",
       "москва\n", true, 0, false, " мос-ква и мос^ква", "", " мос-ква и москва", "",
       {"check мос-ква", "check москва", "suggest москва"}},
      {"joined form offered differently: the book decides", "москва\tМосква\n", true, 0, false,
       " мос-ква и мос^ква", "", " мос-ква и мос-ква", "",
       {"check мос-ква", "check москва", "suggest москва"}},
      {"both forms rejected: the book decides", "кот\n", true, 0, false, " москва и мос^ква", "",
       " москва и москва", "", {"check мос-ква", "check москва"}},
      {"both forms rejected, the book silent: the question", "", true, 0, false, " мос^ква", "y",
       " мос-ква", Question("мос- ква", "Y  -->  мос-ква"), {"check мос-ква", "check москва"}},
      {"a failed suggestion settles nothing", "мос-ква\nмосква\n", true, 7, false,
       " мос^ква и мос-ква", "", " мос-ква и мос-ква", "",
       {"check мос-ква", "suggest мос-ква", "check москва", "suggest москва"}},
      {"an empty suggestion list settles nothing", "мос-ква\nмосква\n", true, 0, true,
       " мос^ква и мос-ква", "", " мос-ква и мос-ква", "",
       {"check мос-ква", "suggest мос-ква", "check москва", "suggest москва"}},
      {"the speller gets cp1251, capitals and yo as written", "ЁЛКА\n", true, 0, false,
       " ЁЛ-КА и ЁЛ^КА", "", " ЁЛ-КА и ЁЛКА", "", {"check ЁЛ-КА", "check ЁЛКА", "suggest ЁЛКА"}},
      {"a word broken twice is put to the speller once", "москва\n", true, 0, false,
       " мос^ква и мос^ква", "", " москва и москва", "",
       {"check мос-ква", "check москва", "suggest москва"}},
      {"a long word broken twice is put to the speller once, one with its first sixteen letters apart",
       "достопримечательность\n", true, 0, false,
       " достоприме^чательность достоприме^чательности достоприме^чательность", "#",
       " достопримечательность достоприме#чательности достопримечательность",
       Question("достоприме- чательности", "#  -->  достоприме#чательности"),
       {"check достоприме-чательность", "check достопримечательность",
        "suggest достопримечательность", "check достоприме-чательности",
        "check достопримечательности"}},
      {"more words than the pass looks ahead: each settled in the book's order",
       "море\nлеса\nдома\nкоты\nрыба\nлиса\nдуша\nрека\nгора\nроза\n", true, 0, false,
       " мо^ре ле^са до^ма ко^ты ры^ба ли^са ду^ша ре^ка го^ра ро^за", "",
       " море леса дома коты рыба лиса душа река гора роза", "",
       {"check мо-ре", "check море", "suggest море", "check ле-са", "check леса", "suggest леса",
        "check до-ма", "check дома", "suggest дома", "check ко-ты", "check коты", "suggest коты",
        "check ры-ба", "check рыба", "suggest рыба", "check ли-са", "check лиса", "suggest лиса",
        "check ду-ша", "check душа", "suggest душа", "check ре-ка", "check река", "suggest река",
        "check го-ра", "check гора", "suggest гора", "check ро-за", "check роза", "suggest роза"}},
      {"an unusable speller is never asked", "мос-ква\n", false, 0, false, " москва и мос^ква",
       "", " москва и москва", "", {}},
  };
  for (const SpellerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string words = folder_ + "/words.txt";
    const std::string user = folder_ + "/user.dic";
    WriteFileBytes(words, Cp1251FromUtf8(c.words));
    WriteFileBytes(user, "");
    SpellEngine engine(1049, user.c_str(), VERNA_FAKE_PROOFING, words.c_str());
    ASSERT_TRUE(engine.Ready());
    *control_ = {};
    control_->suggest_result = c.suggest_result;
    control_->answer_with_area = c.no_suggestions;
    const PassResult result =
        RunPass(Dos(c.input), c.keys, BookSearch::kIndexed, c.usable ? &engine : nullptr);
    EXPECT_EQ(result.output, Dos(c.output));
    EXPECT_EQ(result.console, Dos(c.console));
    std::vector<std::string> expected_calls;
    for (const std::string& call : c.calls) expected_calls.push_back(Cp1251FromUtf8(call));
    EXPECT_EQ(SpellerCalls(), expected_calls);
  }
}

// An answer goes into the user dictionary: the hyphenated form for Y, the
// joined one for N, as the book has them; a later book of the same run is
// then decided by the speller without a question. "#", the end of the input
// and Ctrl-C add nothing. A dictionary that takes no word is said once a run.
TEST_F(RemoveHyphenationWithSpeller, AnswersGoIntoTheUserDictionary) {
  const std::string book = " Квар^бляне шмур^дяк хлюп^дрыж";
  const std::string cannot = "\nОтветы не будут запоминаться: нельзя записать ";
  const std::string none = "\nОтветы не будут запоминаться: нет словаря пользователя";
  struct {
    const char* name;
    bool user_dictionary;  // else the engine has none open
    uint16_t add_result;
    std::string keys;                // the first book's; the second's are all "n"
    std::vector<std::string> added;  // UTF-8
    std::vector<std::string> asked_again;
    std::string said;  // UTF-8, after the first echo; the path follows
  } cases[] = {
      {"N and Y remembered, # not", true, 0, "ny#", {"Кварбляне", "шмур-дяк", "хлюпдрыж"},
       {"хлюп- дрыж"}, ""},
      {"the end of the input", true, 0, "", {"Кварбляне", "шмурдяк", "хлюпдрыж"},
       {"Квар- бляне", "шмур- дяк", "хлюп- дрыж"}, ""},
      {"Ctrl-C", true, 0, "\x03y", {"шмур-дяк", "Кварбляне", "хлюпдрыж"},
       {"Квар- бляне", "хлюп- дрыж"}, ""},
      {"the dictionary refuses", true, 5, "nyn", {}, {"Квар- бляне", "шмур- дяк", "хлюп- дрыж"},
       cannot},
      {"no user dictionary", false, 0, "nyn", {}, {"Квар- бляне", "шмур- дяк", "хлюп- дрыж"},
       none},
  };
  const std::string words = folder_ + "/words.txt";
  const std::string user = folder_ + "/user.dic";
  WriteFileBytes(words, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(user, "");
    SpellEngine engine(1049, c.user_dictionary ? user.c_str() : "", VERNA_FAKE_PROOFING,
                       words.c_str());
    ASSERT_TRUE(engine.Ready());
    *control_ = {};
    control_->add_user_result = c.add_result;
    const PassResult first = RunPass(Dos(book), c.keys, BookSearch::kIndexed, &engine);
    EXPECT_EQ(questions_asked.size(), 3u);
    const PassResult second = RunPass(Dos(book), "nnn", BookSearch::kIndexed, &engine);
    std::vector<std::string> asked_again;
    for (const std::string& question : c.asked_again) asked_again.push_back(Dos(question));
    EXPECT_EQ(questions_asked, asked_again);
    std::vector<std::string> added;
    for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
      const FakeCall& call = control_->calls[i];
      if (std::string(call.entry) == "SpellAddUdr" && c.add_result == 0) added.push_back(call.word);
    }
    std::vector<std::string> expected_added;
    for (const std::string& word : c.added) expected_added.push_back(Cp1251FromUtf8(word));
    EXPECT_EQ(added, expected_added);
    const std::string said = c.said.empty() ? "" : Dos(c.said) + (c.said == cannot ? user : "");
    const std::string first_echo = Dos(Question("Квар- бляне", "N  -->  Кварбляне"));
    if (!said.empty()) {
      EXPECT_EQ(first.console.substr(0, first_echo.size() + said.size()), first_echo + said);
    }
    for (const std::string& message : {cannot, none}) {
      EXPECT_EQ(first.console.find(Dos(message), 1) == std::string::npos, message != c.said);
      EXPECT_EQ(first.console.find(Dos(message), first_echo.size() + 1), std::string::npos);
      EXPECT_EQ(second.console.find(Dos(message)), std::string::npos);
    }
  }
}

// Once the speller learns a word, its earlier verdicts in the same book are
// asked again: the second break of the word is the speller's to decide.
TEST_F(RemoveHyphenationWithSpeller, AnsweredWordIsTheSpellersLaterInTheBook) {
  const std::string words = folder_ + "/words.txt";
  const std::string user = folder_ + "/user.dic";
  WriteFileBytes(words, "");
  WriteFileBytes(user, "");
  SpellEngine engine(1049, user.c_str(), VERNA_FAKE_PROOFING, words.c_str());
  *control_ = {};
  const PassResult result =
      RunPass(Dos(" шмур^дяк и шмур^дяк"), "n", BookSearch::kIndexed, &engine);
  EXPECT_EQ(result.output, Dos(" шмурдяк и шмурдяк"));
  EXPECT_EQ(questions_asked.size(), 1u);
  std::vector<std::string> calls;
  for (const char* call : {"check шмур-дяк", "check шмурдяк", "check шмур-дяк", "check шмурдяк",
                           "suggest шмурдяк"}) {
    calls.push_back(Cp1251FromUtf8(call));
  }
  EXPECT_EQ(SpellerCalls(), calls);
}

// A word the speller settled when the pass began is left to it; if the
// speller no longer settles it once it has learned a word (here its
// suggestions start failing at the question), the book still decides it,
// as the scanning search would.
TEST_F(RemoveHyphenationWithSpeller, WordSettledAtTheStartButNotLaterGoesToTheBook) {
  class FailingFromTheQuestion final : public KeyedAsker {
   public:
    explicit FailingFromTheQuestion(FakeProofingControl* control) : control_(control) {}
    int ReadAnswerKey(std::string_view, std::string_view) override {
      control_->suggest_result = 7;
      return 'n';
    }

   private:
    FakeProofingControl* control_;
  };
  const std::string words = folder_ + "/words.txt";
  const std::string user = folder_ + "/user.dic";
  for (const BookSearch search : {BookSearch::kIndexed, BookSearch::kScanned}) {
    WriteFileBytes(words, Cp1251FromUtf8("москва\n"));
    WriteFileBytes(user, "");
    SpellEngine engine(1049, user.c_str(), VERNA_FAKE_PROOFING, words.c_str());
    ASSERT_TRUE(engine.Ready());
    *control_ = {};
    WorkingTexts texts;
    LoadSourceText(texts, Dos(" шмур^дяк мос^ква и мос-ква"));
    FailingFromTheQuestion asker(control_);
    testing::internal::CaptureStdout();
    RemoveHyphenation(texts, &engine, asker, search, Questions::kEvery);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TargetString(texts), Dos(" шмурдяк мос-ква и мос-ква"));
  }
}

// With /few a word neither the speller nor the book decides is asked about
// only when every piece of it is a word on its own: to the speller (a piece
// of one letter only if it is a one-letter word), or without a speller as
// a whole word elsewhere in the book. The question, its answer and what is
// remembered are as without /few; a word not asked is joined, and nothing
// is remembered of it.
TEST_F(RemoveHyphenationWithSpeller, FewQuestionsOnlyWhereAHyphenIsPlausible) {
  struct {
    const char* name;
    bool speller;
    std::string words;  // the speller's list, UTF-8
    std::string input;  // UTF-8; one word the speller and the book leave open
    bool asked;         // with /few
  } cases[] = {
      {"both pieces words", true, "стало\nбыть\n", " стало^быть", true},
      {"one piece no word", true, "стало\n", " стало^быть", false},
      {"a one-letter word", true, "я\nзык\n", " я^зык", true},
      {"a one-letter word the speller rejects", true, "зык\n", " я^зык", false},
      {"one letter that is no word", true, "б\nыло\n", " б^ыло", false},
      {"a one-letter word in capitals", true, "В\nНИЗ\n", " В^НИЗ", true},
      {"three pieces, all words", true, "северо\nзапад\nный\n", " северо-запад^ный", true},
      {"three pieces, one no word", true, "северо\nзапад\n", " северо-запад^ный", false},
      {"no speller: both pieces in the book", false, "",
       " стало^быть. Стало, быть может, так", true},
      {"no speller: only the word's own pieces", false, "", " стало^быть", false},
      {"no speller: a piece beside another break is none", false, "",
       " стало^быть. Стало пере^быть, перебыть", false},
      {"no speller: a piece in a hyphenated run is none", false, "",
       " стало^быть. Стало-то быть", false},
  };
  const std::string words = folder_ + "/words.txt";
  const std::string user = folder_ + "/user.dic";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(words, Cp1251FromUtf8(c.words));
    // Each run with a speller that has learnt nothing yet.
    const auto run = [&](BookSearch search, Questions questions, const std::string& keys) {
      WriteFileBytes(user, "");
      SpellEngine engine(1049, user.c_str(), VERNA_FAKE_PROOFING, words.c_str());
      *control_ = {};
      return RunPass(Dos(c.input), keys, search, c.speller ? &engine : nullptr, false, questions);
    };
    const PassResult unanswered = run(BookSearch::kIndexed, Questions::kEvery, "");
    const PassResult every = run(BookSearch::kIndexed, Questions::kEvery, "y");
    ASSERT_EQ(questions_asked.size(), 1u) << "the case leaves one word open";
    for (BookSearch search : {BookSearch::kIndexed, BookSearch::kScanned}) {
      SCOPED_TRACE(search == BookSearch::kIndexed ? "index" : "scan");
      const PassResult few = run(search, Questions::kPlausible, "y");
      EXPECT_EQ(questions_asked.size(), c.asked ? 1u : 0u);
      int added = 0;
      for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
        added += std::string(control_->calls[i].entry) == "SpellAddUdr";
      }
      if (c.asked) {
        EXPECT_EQ(few.output, every.output);
        EXPECT_EQ(few.console, every.console);
        EXPECT_EQ(added, c.speller ? 1 : 0);
      } else {
        EXPECT_EQ(few.output, unanswered.output);
        EXPECT_EQ(few.console, "");
        EXPECT_EQ(added, 0);
      }
    }
  }
}

// A signal at the question: the answer is applied, then the pass ends before
// the next byte.
TEST(RemoveHyphenationTest, StopAtAQuestionAppliesTheAnswerFirst) {
  const PassResult result =
      RunPass(Dos(" мос^ква и дальше"), "y", BookSearch::kIndexed, nullptr, true);
  EXPECT_EQ(result.output, Dos(" мос-"));
  EXPECT_EQ(result.console, Dos(Question("мос- ква", "Y  -->  мос-ква")));
}

}  // namespace
