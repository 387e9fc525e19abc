/*
 * Checks FindWholeWord in two ways: against a table of hand-picked cases, and against
 * RunFoldsToWord, a plain model of the same rule, on 20000 random pairs of word and text. Both
 * tests hand over cp866 bytes and expect 1 when the word stands whole somewhere after index 0,
 * else 0. The model shares IsInWord and kFoldTable with the charset tables, so a change in those
 * tables moves what it expects.
 */
#include "passes/dehyphenation/find_whole_word.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "charset/tables.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The call gets no length, so the zero that c_str() puts at the end marks where the bytes stop.
// The pointer is good only while `text` lives, which is why the tests keep the converted strings
// in named variables.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.c_str());
}

struct SearchCase {
  const char* name;
  std::string word;  // UTF-8, made cp866
  std::string text;
  // 1 or 0, not a position: " где москва и" expects 1 although the word starts at index 5.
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

// The whole-word test as the book's index sees it: a maximal run of in-word
// bytes, not at index 0, folding to the word.
int32_t RunFoldsToWord(const std::string& word, const std::string& text) {
  // The header has no step because the body moves i itself, by one byte outside words or to the
  // end of a whole run.
  for (std::size_t i = 0; i < text.size();) {
    if (!IsInWord(static_cast<uint8_t>(text[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsInWord(static_cast<uint8_t>(text[i]))) ++i;
    // Comparing the length of the whole run is what makes the match whole: "москва-река" is one
    // run of 11 bytes, so the 6 bytes of "москва" are not looked for inside it.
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

TEST(FindWholeWordTest, WholeWordIsAFoldedMaximalRun) {
  std::mt19937 random(1049);
  // Few letters, in forms that fold together or only look close, make near misses common. The
  // second part is ASCII and needs no conversion.
  const std::string word_alphabet = Dos("аАоеё") + "aO-'";
  std::uniform_int_distribution<std::size_t> word_length(1, 3);
  std::uniform_int_distribution<std::size_t> pick(0, word_alphabet.size() - 1);
  int found = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string word(word_length(random), ' ');
    for (char& c : word) c = word_alphabet[pick(random)];
    const std::string text = RandomWordText(&random, 40);
    SCOPED_TRACE(testing::PrintToString(word) + " in " + testing::PrintToString(text));
    const int32_t expected = RunFoldsToWord(word, text);
    // An assert, so that the first mismatch ends the test with its word and text in the trace.
    ASSERT_EQ(FindWholeWord(Bytes(word), Bytes(text)), expected);
    found += expected;
  }
  // Without this the test would also pass if no text ever held its word and both sides said 0 each
  // time.
  EXPECT_GT(found, 1000) << "the texts hold the words often enough to prove something";
}

}  // namespace
