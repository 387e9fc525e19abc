// Every byte of the four tables checked against the rules that define them.
#include "charset/tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool InRanges(int b, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& range : ranges) {
    if (b >= range.first && b <= range.second) return true;
  }
  return false;
}

bool In(int b, const std::string& bytes) {
  return bytes.find(static_cast<char>(b)) != std::string::npos;
}

// The letters whose shape both alphabets have.
const std::string kLookAlikes =
    "ABCEHKMOPTXacekopxy"
    "\x80\x82\x85\x8A\x8C\x8D\x8E\x90\x91\x92\xA0\xA5\xAA\xAE\xE0\xE1\xE3\xE5";

char ExpectedCharClass(int b) {
  if (b == 0) return '*';
  if (b < 0x20 || b == 0x7F) return 'C';
  if (b >= '0' && b <= '9') return '1';
  if (In(b, kLookAlikes)) return 'X';
  if (InRanges(b, {{'A', 'Z'}, {'a', 'z'}})) return 'A';
  if (InRanges(b, {{0x80, 0xAF}, {0xE0, 0xF7}})) return 'R';
  if (InRanges(b, {{0xB0, 0xDF}})) return 'G';
  return 'Z';
}

char ExpectedCaseClass(int b) {
  if (b >= '0' && b <= '9') return '1';
  if (InRanges(b, {{'A', 'Z'}, {0x80, 0x9F}}) || In(b, "\xF0\xF2\xF4\xF6")) return 'A';
  if (InRanges(b, {{'a', 'z'}, {0xA0, 0xAF}, {0xE0, 0xEF}}) || In(b, "\xF1\xF3\xF5\xF7")) {
    return 'a';
  }
  return '-';
}

char ExpectedCodepageHint(int b) {
  if (InRanges(b, {{0x80, 0xA0}, {0xA3, 0xA7}, {0xAB, 0xAE}}) || b == 0xA9) return 'D';
  if (InRanges(b, {{0xBF, 0xDF}, {0xF8, 0xFF}}) || b == 0xB8 || b == 0xBA) return 'W';
  if (InRanges(b, {{0xE0, 0xF7}}) || In(b, "\xA1\xA2\xA8\xAA\xAF")) return 'X';
  return '-';
}

uint8_t ExpectedFold(int b) {
  if ((b >= '0' && b <= '9') || b == '\'' || b == '-') return static_cast<uint8_t>(b);
  if (InRanges(b, {{'A', 'Z'}, {'a', 'z'}})) {
    const char upper = static_cast<char>(b & ~0x20);
    const std::string latin = "ABCEHKMOPTX";
    const std::string cyrillic = "\x80\x82\x91\x85\x8D\x8A\x8C\x8E\x90\x92\x95";
    const std::size_t at = latin.find(upper);
    return static_cast<uint8_t>(at == std::string::npos ? upper : cyrillic[at]);
  }
  if (InRanges(b, {{0x80, 0x9F}})) return static_cast<uint8_t>(b);
  if (InRanges(b, {{0xA0, 0xAF}})) return static_cast<uint8_t>(b - 0x20);
  if (InRanges(b, {{0xE0, 0xEF}})) return static_cast<uint8_t>(b - 0x50);
  switch (b) {
    case 0xF0: case 0xF1: return 0xF0;
    case 0xF2: case 0xF3: return 0xF2;
    case 0xF4: case 0xF5: return 'I';
    case 0xF6: case 0xF7: return 0x93;
  }
  return '*';
}

TEST(TablesTest, EveryByteFollowsTheRules) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    EXPECT_EQ(kCharClass[b], ExpectedCharClass(b));
    EXPECT_EQ(kCaseClass[b], ExpectedCaseClass(b));
    EXPECT_EQ(kCodepageHint[b], ExpectedCodepageHint(b));
    EXPECT_EQ(kFoldTable[b], ExpectedFold(b));
  }
}

TEST(TablesTest, ConsequencesThePassesRelyOn) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const auto byte = static_cast<uint8_t>(b);
    const uint8_t folded = kFoldTable[b];
    // The two class tables agree on letters and digits.
    EXPECT_EQ(IsLetter(byte), IsUpper(byte) || IsLower(byte));
    EXPECT_EQ(IsDigit(byte), kCaseClass[b] == '1');
    // A word byte folds to a word byte, never to lower case.
    if (IsWordByte(byte)) {
      EXPECT_TRUE(IsWordByte(folded));
    }
    EXPECT_FALSE(IsLower(folded));
    // The book's index rests on this: every in-word byte, and no other,
    // folds to something other than "*".
    EXPECT_EQ(IsInWord(byte), folded != '*');
    // Folding is settled after one step.
    EXPECT_EQ(kFoldTable[folded], folded);
    // The images are "*", "'", "-", digits, Latin capitals without a
    // Cyrillic look-alike, the Cyrillic capitals, "Ё" and "Є".
    EXPECT_TRUE(folded == '*' || folded == '\'' || folded == '-' || IsDigit(folded) ||
                In(folded, "DFGIJLNQRSUVWYZ") || InRanges(folded, {{0x80, 0x9F}}) ||
                folded == 0xF0 || folded == 0xF2);
  }
  for (int b = 0x80; b <= 0xF7; ++b) {
    EXPECT_EQ(IsLetter(static_cast<uint8_t>(b)), b < 0xB0 || b >= 0xE0) << b;
  }
}

TEST(TablesTest, NamedBytes) {
  EXPECT_EQ(kCharClass[0x00], '*');
  EXPECT_EQ(kFoldTable[0x00], '*');
  for (uint8_t control : {0x09, 0x0A, 0x0C, 0x0D}) EXPECT_EQ(kCharClass[control], 'C');
  EXPECT_EQ(kCharClass[' '], 'Z');
  EXPECT_EQ(kCharClass[0xFF], 'Z');  // the cp866 no-break space
  EXPECT_EQ(kCaseClass[0xFF], '-');
  EXPECT_EQ(kCharClass[0x95], 'R');  // capital Х, though Latin X and small х are look-alikes
  EXPECT_EQ(kCharClass[0xE5], 'X');
  EXPECT_EQ(kCharClass[0x93], 'R');  // capital У
  EXPECT_EQ(kCharClass[0xE3], 'X');
  EXPECT_EQ(kFoldTable['y'], 'Y');   // no Cyrillic У for the Latin y
  EXPECT_NE(kFoldTable[0xF1], kFoldTable[0xA5]);  // ё stays apart from е
  EXPECT_EQ(kFoldTable[0xF5], kFoldTable['i']);   // ї as the Latin i
}

}  // namespace
