#include "passes/dehyphenation/book_word_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charset/tables.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "platform/library.h"
#include "spell/spell_engine.h"
#include "tests/test_support.h"

// The index answers what FindWholeWord answers: the pass over the same text
// with the same answers, its book searched through the index or by
// scanning, writes the same text and asks the same questions.

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

struct PassResult {
  std::string output;
  std::string console;
  std::vector<std::string> questions;
};

// With `speller_words`, the pass asks the fake speller over that list.
PassResult RunPass(const std::string& input, const std::string& keys, BookSearch search,
                   const char* speller_words = nullptr) {
  WorkingTexts texts;
  LoadSourceText(texts, input);
  KeysAsker asker(keys);
  // Each pass as at the start of a run, with a speller of its own: it has
  // no user dictionary, which is said at the first answer.
  std::unique_ptr<SpellEngine> speller;
  if (speller_words != nullptr) {
    speller = std::make_unique<SpellEngine>(1049, "", VERNA_FAKE_PROOFING, speller_words);
  }
  testing::internal::CaptureStdout();
  RemoveHyphenation(texts, speller.get(), asker, search);
  return {TargetString(texts), testing::internal::GetCapturedStdout(), asker.questions};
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

// A corpus book as the pass receives it, with a "^" in the middle of every
// seventh word of four bytes or more; some of those words in capitals. Long
// enough to cross the stretches in which the book is copied, short enough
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

class BookWordIndexTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    words_ = folder_ + "/words.dic";
    WriteFileBytes(words_, SpellerWords());
    // Held loaded, so that the engine of each pass finds it so.
    library_ = LoadDynamicLibrary(VERNA_FAKE_PROOFING);
    ASSERT_TRUE(SpellEngine(1049, "", VERNA_FAKE_PROOFING, words_.c_str()).Ready());
  }
  void TearDown() override {
    if (library_ != nullptr) ReleaseDynamicLibrary(library_);
    std::filesystem::remove_all(folder_);
  }

  // Both ways, without the speller and with one that settles some forms;
  // the questions of the scan without the speller.
  std::vector<std::string> ExpectBothWaysAlike(const std::string& text, const std::string& keys) {
    std::vector<std::string> questions;
    for (const char* speller_words : {static_cast<const char*>(nullptr), words_.c_str()}) {
      const PassResult scanned = RunPass(text, keys, BookSearch::kScanned, speller_words);
      const PassResult indexed = RunPass(text, keys, BookSearch::kIndexed, speller_words);
      EXPECT_EQ(indexed.output, scanned.output) << testing::PrintToString(text.substr(0, 300));
      EXPECT_EQ(indexed.console, scanned.console);
      EXPECT_EQ(indexed.questions, scanned.questions);
      if (speller_words == nullptr) questions = scanned.questions;
    }
    return questions;
  }

  std::string folder_, words_;
  LibraryHandle library_ = nullptr;
};

TEST_F(BookWordIndexTest, DecidesAsTheScanOnRandomTexts) {
  std::mt19937 random(866);
  int64_t broken_words = 0;
  int64_t questions = 0;
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    const std::string text =
        i % 2 == 0 ? RandomBookText(&random) : RandomWordText(&random, i % 10 == 1 ? 400 : 60);
    // Answers in turn keep, join and mark, from a place that varies.
    std::string keys;
    for (int k = 0; k < 200; ++k) keys += "yn#"[(i + k) % 3];
    SCOPED_TRACE(testing::PrintToString(text));
    questions += static_cast<int64_t>(ExpectBothWaysAlike(text, keys).size());
    for (std::size_t j = 1; j + 1 < text.size(); ++j) {
      const auto l = static_cast<uint8_t>(text[j - 1]);
      const auto r = static_cast<uint8_t>(text[j + 1]);
      broken_words += text[j] == '^' && ((IsLower(l) && IsLower(r)) || (IsUpper(l) && IsUpper(r)));
    }
  }
  // Both the book search and the questions decided many words.
  EXPECT_GT(questions, 2000);
  EXPECT_GT(broken_words - questions, 2000);
}

TEST_F(BookWordIndexTest, DecidesAsTheScanOnABook) {
  const std::string text = BookWithMarks(200000);
  if (text.empty()) GTEST_SKIP() << "no corpus";
  EXPECT_GT(ExpectBothWaysAlike(text, std::string(5000, 'y')).size(), 10u);
  ExpectBothWaysAlike(text, std::string(5000, 'n'));
}

// More broken words than the pass hands the index at once: the forms of a
// word in a later batch are those of words in earlier ones, or new, and
// either way found where the scan finds them.
TEST_F(BookWordIndexTest, DecidesAsTheScanPastTheFirstBatchOfWords) {
  const std::string letters = Dos("аосе");
  std::mt19937 random(1251);
  std::string text;
  for (int k = 0; k < 6000; ++k) {
    std::string word;
    for (int n = k % 997, i = 0; i < 3 + k % 4; ++i, n /= 4) word += letters[n % 4];
    if (random() % 3 == 0) word.insert(1 + random() % (word.size() - 1), "^");
    text += word + (k % 11 == 0 ? "\n" : " ");
  }
  ASSERT_GT(std::count(text.begin(), text.end(), '^'), 3 * 512);
  ExpectBothWaysAlike(text, std::string(3000, 'y'));
}

// A NUL in the text stops the scan where the index would go on: such a text
// (only a text given to the pass directly can hold one) is scanned.
TEST_F(BookWordIndexTest, TextWithANulIsScanned) {
  const std::string text = Dos(" мос^ква ") + std::string(1, '\0') + Dos(" москва");
  const PassResult result = RunPass(text, "", BookSearch::kIndexed);
  EXPECT_EQ(result.questions, std::vector<std::string>{Dos("мос- ква")});
  EXPECT_EQ(result.output, RunPass(text, "", BookSearch::kScanned).output);
}

}  // namespace
