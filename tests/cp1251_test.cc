// Every byte of the cp1251 tables checked against the rules that define them.
#include "charset/cp1251.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp866.h"
#include "tests/test_support.h"

namespace {

// The characters cp866 lacks, and what a book gets for each: a letter of the
// same shape or sound, the plain sign, a box-drawing sign of the same shape,
// or the DOS screen font's own picture of it (0x07, 0x14, 0x15).
struct StandIn {
  char16_t character;
  const char* becomes;  // UTF-8
};

constexpr StandIn kStandIns[] = {
    // Letters of the other Cyrillic alphabets.
    {u'Ђ', "h"}, {u'Ѓ', "Г"}, {u'ѓ', "г"}, {u'Љ', "Л"}, {u'Њ', "H"}, {u'Ќ', "K"}, {u'Ћ', "h"},
    {u'Џ', "Ц"}, {u'ђ', "h"}, {u'љ', "л"}, {u'њ', "н"}, {u'ќ', "k"}, {u'ћ', "h"}, {u'џ', "ц"},
    {u'Ј', "J"}, {u'Ґ', "I"}, {u'І', "I"}, {u'і', "i"}, {u'ґ', "i"}, {u'ј', "j"}, {u'Ѕ', "S"},
    {u'ѕ', "s"},
    // Quotes, dashes and the soft hyphen.
    {u'‚', ","}, {u'„', "\""}, {u'‘', "`"}, {u'’', "'"}, {u'“', "\""}, {u'”', "\""},
    {u'«', "\""}, {u'»', "\""}, {u'‹', "<"}, {u'›', ">"}, {u'–', "-"}, {u'—', "-"},
    {u'\u00AD', "\x1F"},
    // Signs.
    {u'…', "."}, {u'†', "┼"}, {u'‡', "╪"}, {u'€', "E"}, {u'‰', "%"}, {u'•', "\x07"},
    {u'\u0098', "O"}, {u'™', "T"}, {u'¦', "│"}, {u'§', "\x15"}, {u'©', "c"}, {u'¬', "┐"},
    {u'®', "R"}, {u'±', "+"}, {u'µ', "ч"}, {u'¶', "\x14"},
};

const StandIn* StandInOf(char16_t c) {
  for (const StandIn& stand_in : kStandIns) {
    if (stand_in.character == c) return &stand_in;
  }
  return nullptr;
}

// Each byte becomes its character's place in cp866 where cp866 has one
// (the letters, "Ёё", the Ukrainian and Belarusian letters, "°·№¤" and the
// no-break space), else its stand-in.
TEST(Cp1251Test, EveryByteBecomesItsCp866Form) {
  for (int b = 0x80; b < 0x100; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const char16_t c = kCp1251ToUnicode[b - 0x80];
    const uint8_t in_cp866 = UnicodeToCp866(c);
    const StandIn* stand_in = StandInOf(c);
    if (in_cp866 != 0) {
      EXPECT_EQ(stand_in, nullptr) << "cp866 has the character";
      EXPECT_EQ(kCp1251ToDos[b - 0x80], in_cp866);
    } else {
      ASSERT_NE(stand_in, nullptr) << "no stand-in listed";
      EXPECT_EQ(std::string(1, static_cast<char>(kCp1251ToDos[b - 0x80])),
                Cp866FromUtf8(stand_in->becomes));
    }
  }
}

TEST(Cp1251Test, UnicodeTableRoundTrips) {
  for (int b = 0; b < 0x100; ++b) {
    const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : kCp1251ToUnicode[b - 0x80];
    EXPECT_EQ(UnicodeToCp1251(c), b) << b;
  }
}

}  // namespace
