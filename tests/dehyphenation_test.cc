#include "passes/dehyphenation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charset/tables.h"
#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "platform/library.h"
#include "spell/spell_engine.h"
#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.c_str());
}

// --- FindWholeWord ---

struct SearchCase {
  const char* name;
  std::string word;  // UTF-8, made cp866
  std::string text;
  int32_t found;
};

TEST(FindWholeWordTest, WholeWordsThroughTheFoldTable) {
  const SearchCase cases[] = {
      {"a word between spaces", "москва", " где москва и", 1},
      {"at the end of the text", "москва", "где москва", 1},
      {"never at the first byte", "москва", "москва где", 0},
      {"the first byte, then later", "москва", "москва и москва", 1},
      {"the first byte is no bound even for the whole text", "москва", "москва", 0},
      {"case folds", "москва", " МоСкВа.", 1},
      {"Latin look-alikes fold to Cyrillic", "москва", " Mocквa", 1},
      {"Latin word against Cyrillic text", "Moc", " мос", 1},
      {"yo stays apart from ye", "елка", " ёлка", 0},
      {"yo matches yo", "ёлка", " ЁЛКА", 1},
      {"a hyphen after it binds", "москва", " москва-река", 0},
      {"an apostrophe before it binds", "москва", " 'москва", 0},
      {"a digit after it binds", "москва", " москва1", 0},
      {"a letter before it binds", "ква", " москва", 0},
      {"punctuation bounds it", "москва", " (москва)", 1},
      {"a caret bounds it", "ква", " мос^ква", 1},
      {"hyphenated word", "мос-ква", " и мос-ква.", 1},
      {"hyphenated word inside a longer one", "мос-ква", " и мос-ква-река", 0},
      {"text shorter than the word", "москва", " мос", 0},
      {"empty text", "м", "", 0},
      {"one-letter word", "и", "а и б", 1},
      {"one-letter word only inside words", "и", " ии и-и", 0},
      {"a match not whole, then a whole one overlapping its tail", "аба", " абаба аба", 1},
      {"repeated letters skip correctly", "ааб", " аааааб ааб", 1},
      {"repeated letters, no whole match", "ааб", " аааааб", 0},
      {"last letter repeated in the word", "абб", " ббабб", 0},
      {"last letter repeated, whole match later", "абб", " ббабб абб", 1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string word = Dos(c.word);
    const std::string text = Dos(c.text);
    EXPECT_EQ(FindWholeWord(Bytes(word), Bytes(text)), c.found);
  }
}

// --- The pass ---

// The answers a test gives, and the questions asked, as the prompt form
// showed them when the key was awaited.
std::string answer_keys;
std::size_t next_answer = 0;
std::vector<std::string> questions_asked;
bool stop_at_question = false;

int TestAnswerKey() {
  const char* prompt = reinterpret_cast<const char*>(LineOut);
  const std::string left = prompt;  // the NUL stands over the "-" now
  questions_asked.push_back(left + "- " + (prompt + left.size() + 2));
  if (stop_at_question) StopRequested = true;  // as the signal handler does
  if (next_answer >= answer_keys.size()) return -1;  // the input has ended
  return static_cast<uint8_t>(answer_keys[next_answer++]);
}

struct PassResult {
  std::string output;
  std::string console;
};

PassResult RunPass(const std::string& input, const std::string& keys,
                   BookSearch search = BookSearch::kIndexed) {
  LoadSourceText(input);
  AllocateLines();
  answer_keys = keys;
  next_answer = 0;
  questions_asked.clear();
  ReadAnswerKey = TestAnswerKey;
  HyphenBookSearch = search;
  testing::internal::CaptureStdout();
  RemoveHyphenation();
  PassResult result{TargetString(), testing::internal::GetCapturedStdout()};
  HyphenBookSearch = BookSearch::kIndexed;
  StopRequested = false;
  return result;
}

// The pass with the index, its scan for clean runs split between two
// threads however short the text.
PassResult RunPassSplit(const std::string& input, const std::string& keys) {
  const int64_t split_from = SplitTextsFrom;
  SplitTextsFrom = 0;
  PassResult result = RunPass(input, keys);
  SplitTextsFrom = split_from;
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
      EXPECT_EQ(next_answer, c.keys.size()) << "every key answers a question";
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

// The forms as the question finds them: the prompt cut at its hyphen, the
// book's forms in cp866 and the speller's in cp1251.
TEST(RemoveHyphenationTest, FormsInTheirSlots) {
  LoadSourceText(Dos(" Мёд, МЁ^ДА"));
  AllocateLines();
  ReadAnswerKey = +[]() -> int {
    questions_asked.clear();
    for (int64_t offset : {kPromptFormOffset, kHyphenatedFormOffset, kJoinedFormOffset,
                           kHyphenatedWinFormOffset, kJoinedWinFormOffset}) {
      questions_asked.push_back(std::string(reinterpret_cast<const char*>(LineOut + offset),
                                            offset == kPromptFormOffset ? 6 : 999));
    }
    return 'n';
  };
  testing::internal::CaptureStdout();
  RemoveHyphenation();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(questions_asked.size(), 5u);
  EXPECT_EQ(questions_asked[0], Dos("МЁ") + std::string("\0 ", 2) + Dos("ДА"));
  EXPECT_EQ(questions_asked[1].c_str(), Dos("МЁ-ДА"));
  EXPECT_EQ(questions_asked[2].c_str(), Dos("МЁДА"));
  EXPECT_EQ(questions_asked[3].c_str(), Cp1251FromUtf8("МЁ-ДА"));
  EXPECT_EQ(questions_asked[4].c_str(), Cp1251FromUtf8("МЁДА"));
  EXPECT_EQ(TargetString(), Dos(" Мёд, МЁДА"));
}

// Forms fill their slots up to a word of 997 bytes; a longer one is left
// with its mark, unasked.
TEST(RemoveHyphenationTest, WordTooLongForTheForms) {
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
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(LineOut) + kJoinedWinFormOffset),
                left + right);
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
    Speller = saved_speller_;
    SpellerUsable = saved_usable_;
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
  SpellEngine* const saved_speller_ = Speller;
  const bool saved_usable_ = SpellerUsable;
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
      {"an unusable speller is never asked", "мос-ква\n", false, 0, false, " москва и мос^ква",
       "", " москва и москва", "", {}},
  };
  for (const SpellerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string words = folder_ + "/words.txt";
    WriteFileBytes(words, Cp1251FromUtf8(c.words));
    SpellEngine engine(1049, "", VERNA_FAKE_PROOFING, words.c_str());
    ASSERT_TRUE(engine.Ready);
    *control_ = {};
    control_->suggest_result = c.suggest_result;
    control_->answer_with_area = c.no_suggestions;
    Speller = &engine;
    SpellerUsable = c.usable;
    const PassResult result = RunPass(Dos(c.input), c.keys);
    Speller = saved_speller_;
    SpellerUsable = saved_usable_;
    EXPECT_EQ(result.output, Dos(c.output));
    EXPECT_EQ(result.console, Dos(c.console));
    std::vector<std::string> expected_calls;
    for (const std::string& call : c.calls) expected_calls.push_back(Cp1251FromUtf8(call));
    EXPECT_EQ(SpellerCalls(), expected_calls);
  }
}

// A signal at the question: the answer is applied, then the pass ends before
// the next byte.
TEST(RemoveHyphenationTest, StopAtAQuestionAppliesTheAnswerFirst) {
  stop_at_question = true;
  const PassResult result = RunPass(Dos(" мос^ква и дальше"), "y");
  stop_at_question = false;
  EXPECT_EQ(result.output, Dos(" мос-"));
  EXPECT_EQ(result.console, Dos(Question("мос- ква", "Y  -->  мос-ква")));
}

// --- The index answers as the scan does ---

bool IsInWordByte(uint8_t b) { return IsWordByte(b) || b == '-' || b == '\''; }

// The index rests on this: every in-word byte, and no other, folds to
// something other than "*".
TEST(BookIndexTest, OnlyInWordBytesFoldToWordBytes) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(IsInWordByte(static_cast<uint8_t>(b)), kFoldTable[b] != '*') << b;
  }
}

// Letters of both cases, Latin look-alikes, ё and е, and the signs that
// bound or bind words: short words collide often.
const std::string kAlphabet = Dos("аАоОсСеЕёЁ") + "aAoOcC1^^^^--'  \n";

std::string RandomText(std::mt19937* random, std::size_t max_length) {
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string text(length(*random), ' ');
  for (char& c : text) c = kAlphabet[pick(*random)];
  return text;
}

// Words from a small vocabulary, each letter written in one of its folded
// variants (mostly the small Cyrillic one), some broken by a mark, between
// separators: the book holds the forms of its broken words often.
std::string RandomBookText(std::mt19937* random) {
  const std::string variants[] = {Dos("ааАaA"), Dos("ооОoO"), Dos("ссСcC"), Dos("ееЕ"),
                                  Dos("ёёЁ"), "-", "'", "1"};
  const char* separators[] = {" ", " ", " ", "\n", "-", "'", ", ", "^", " '", "--"};
  auto below = [random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(*random);
  };
  std::vector<std::vector<std::size_t>> vocabulary(1 + below(6));
  for (auto& word : vocabulary) {
    word.resize(1 + below(4));
    for (std::size_t& letter : word) letter = below(10) < 8 ? below(5) : 5 + below(3);
  }
  std::string text;
  for (std::size_t tokens = below(40); tokens > 0; --tokens) {
    const auto& word = vocabulary[below(vocabulary.size())];
    const std::size_t mark = below(2) == 0 ? below(word.size() + 1) : 0;
    for (std::size_t j = 0; j < word.size(); ++j) {
      if (j == mark && j > 0) text += '^';
      const std::string& choices = variants[word[j]];
      text += choices[below(3) == 0 ? below(choices.size()) : 0];
    }
    text += separators[below(10)];
  }
  return text;
}

// The whole-word test as the index sees it: a maximal run of in-word bytes,
// not at index 0, folding to the word.
int32_t RunFoldsToWord(const std::string& word, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!IsInWordByte(static_cast<uint8_t>(text[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsInWordByte(static_cast<uint8_t>(text[i]))) ++i;
    if (start == 0 || i - start != word.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < word.size(); ++j) {
      same = same && kFoldTable[static_cast<uint8_t>(text[start + j])] ==
                         kFoldTable[static_cast<uint8_t>(word[j])];
    }
    if (same) return 1;
  }
  return 0;
}

TEST(BookIndexTest, WholeWordIsAFoldedMaximalRun) {
  std::mt19937 random(1049);
  const std::string word_alphabet = Dos("аАоеё") + "aO-'";
  std::uniform_int_distribution<std::size_t> word_length(1, 3);
  std::uniform_int_distribution<std::size_t> pick(0, word_alphabet.size() - 1);
  int found = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string word(word_length(random), ' ');
    for (char& c : word) c = word_alphabet[pick(random)];
    const std::string text = RandomText(&random, 40);
    SCOPED_TRACE(testing::PrintToString(word) + " in " + testing::PrintToString(text));
    const int32_t expected = RunFoldsToWord(word, text);
    ASSERT_EQ(FindWholeWord(Bytes(word), Bytes(text)), expected);
    found += expected;
  }
  EXPECT_GT(found, 1000) << "the texts hold the words often enough to prove something";
}

// The pass run both ways on thousands of random texts, with the same
// answers: the same output and the same questions; and the same again with
// the index's scan split in two.
TEST(BookIndexTest, IndexAndScanDecideAlike) {
  std::mt19937 random(866);
  int64_t broken_words = 0;
  int64_t questions = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::string text =
        i % 2 == 0 ? RandomBookText(&random) : RandomText(&random, i % 10 == 1 ? 400 : 60);
    // Answers in turn keep, join and mark, from a place that varies.
    std::string keys;
    for (int k = 0; k < 200; ++k) keys += "yn#"[(i + k) % 3];
    const PassResult scanned = RunPass(text, keys, BookSearch::kScanned);
    const std::vector<std::string> scanned_questions = questions_asked;
    const PassResult indexed = RunPass(text, keys, BookSearch::kIndexed);
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(indexed.output, scanned.output);
    ASSERT_EQ(questions_asked, scanned_questions);
    ASSERT_EQ(RunPassSplit(text, keys).output, scanned.output);
    ASSERT_EQ(questions_asked, scanned_questions);
    for (std::size_t j = 1; j + 1 < text.size(); ++j) {
      const auto l = static_cast<uint8_t>(text[j - 1]);
      const auto r = static_cast<uint8_t>(text[j + 1]);
      broken_words += text[j] == '^' && ((IsLower(l) && IsLower(r)) || (IsUpper(l) && IsUpper(r)));
    }
    questions += static_cast<int64_t>(questions_asked.size());
  }
  // Both the book search and the questions decided many words.
  EXPECT_GT(questions, 2000);
  EXPECT_GT(broken_words - questions, 2000);
}

// A corpus book as the pass receives it, with a "^" in the middle of every
// seventh word of four bytes or more; some of those words in capitals. Long
// enough to cross the stretches in which the book is scanned, short enough
// for the scan at every mark.
std::string BookWithMarks(std::size_t size) {
  const std::string path = VERNA_SHARED "/corpus/05_lermontov_geroi_nashego_vremeni.txt";
  if (!std::filesystem::exists(path)) return "";
  const std::string book = Dos(ReadFileBytes(path)).substr(0, size);
  std::string text;
  int words = 0;
  for (std::size_t i = 0; i < book.size();) {
    if (!IsLetter(static_cast<uint8_t>(book[i]))) {
      text += book[i++];
      continue;
    }
    std::size_t end = i;
    while (end < book.size() && IsLetter(static_cast<uint8_t>(book[end]))) ++end;
    std::string word = book.substr(i, end - i);
    if (word.size() >= 4 && ++words % 7 == 0) {
      if (words % 5 == 0) {
        for (char& c : word) c = static_cast<char>(kFoldTable[static_cast<uint8_t>(c)]);
      }
      word.insert(word.size() / 2, "^");
    }
    text += word;
    i = end;
  }
  return text;
}

TEST(BookIndexTest, IndexAndScanDecideAlikeOnABook) {
  const std::string text = BookWithMarks(60000);
  if (text.empty()) GTEST_SKIP() << "no corpus";
  const std::string keys(2000, 'y');
  const PassResult scanned = RunPass(text, keys, BookSearch::kScanned);
  const std::vector<std::string> scanned_questions = questions_asked;
  const PassResult indexed = RunPass(text, keys, BookSearch::kIndexed);
  EXPECT_EQ(indexed.output, scanned.output);
  EXPECT_EQ(questions_asked, scanned_questions);
  EXPECT_GT(scanned_questions.size(), 10u);
  EXPECT_EQ(RunPassSplit(text, keys).output, scanned.output);
  EXPECT_EQ(questions_asked, scanned_questions);
}

// --- The fast paths decide as the rules do ---

// The speller's word list: short words over a few letters, some hyphenated,
// some that offer another form first.
std::string SpellerWords() {
  const std::string letters = Dos("аос");
  std::string words;
  int n = 0;
  for (char a : letters) {
    for (char b : letters) {
      for (char c : letters) {
        const std::string word = {a, b, c};
        ++n;
        if (n % 3 == 0) words += word + "\n";
        if (n % 4 == 0) words += word.substr(0, 1) + "-" + word.substr(1) + "\n";
        if (n % 5 == 0) words += word + "\t" + word + word + "\n";
      }
    }
  }
  return Cp1251FromUtf8(Utf8FromCp866(words));
}

class FastPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    WriteFileBytes(folder_ + "/words.dic", SpellerWords());
    engine_ = std::make_unique<SpellEngine>(1049, "", VERNA_FAKE_PROOFING,
                                            (folder_ + "/words.dic").c_str());
    ASSERT_TRUE(engine_->Ready);
  }
  void TearDown() override {
    Speller = nullptr;
    SpellerUsable = false;
    FastPathsOn = true;
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }

  // The pass with the fast paths on and off, with and without the speller:
  // the same output and the same questions.
  void ExpectBothWaysAlike(const std::string& text, const std::string& keys) {
    for (bool speller : {false, true}) {
      Speller = speller ? engine_.get() : nullptr;
      SpellerUsable = speller;
      FastPathsOn = false;
      const PassResult plain = RunPass(text, keys);
      const std::vector<std::string> plain_questions = questions_asked;
      FastPathsOn = true;
      const PassResult fast = RunPass(text, keys);
      ASSERT_EQ(fast.output, plain.output) << testing::PrintToString(text.substr(0, 300));
      ASSERT_EQ(fast.console, plain.console);
      ASSERT_EQ(questions_asked, plain_questions);
    }
  }

  std::string folder_;
  std::unique_ptr<SpellEngine> engine_;
};

TEST_F(FastPathsTest, DecideAsTheRulesOnRandomTexts) {
  std::mt19937 random(1251);
  for (int i = 0; i < 3000; ++i) {
    const std::string text =
        i % 2 == 0 ? RandomBookText(&random) : RandomText(&random, i % 10 == 1 ? 400 : 60);
    std::string keys;
    for (int k = 0; k < 200; ++k) keys += "yn#"[(i + k) % 3];
    ExpectBothWaysAlike(text, keys);
  }
}

TEST_F(FastPathsTest, DecideAsTheRulesOnABook) {
  const std::string text = BookWithMarks(200000);
  if (text.empty()) GTEST_SKIP() << "no corpus";
  ExpectBothWaysAlike(text, std::string(5000, 'n'));
}

// --- End to end, with the answers piped in ---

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
    EXPECT_EQ(result.exit_status, 0);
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
