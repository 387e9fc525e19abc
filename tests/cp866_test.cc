#include "charset/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp866Test, LiteralsBecomeCp866Bytes) {
  constexpr auto text = Cp866("Ёж №5 ПРИВЕТ привет\n");
  EXPECT_EQ(std::string(text.c_str(), text.length),
            "\xF0\xA6 \xFC" "5 \x8F\x90\x88\x82\x85\x92 \xAF\xE0\xA8\xA2\xA5\xE2\n");
  static_assert(Cp866("абв").length == 3, "one byte a letter");
}

TEST(Cp866Test, UnicodeTableRoundTrips) {
  for (int b = 0x80; b < 0x100; ++b) {
    EXPECT_EQ(UnicodeToCp866(kCp866ToUnicode[b - 0x80]), b) << b;
  }
}

TEST(Cp866Test, Cp1251TableKeepsEveryLetter) {
  // Russian letters, Ё ё and the Ukrainian and Belarusian letters map to
  // their cp1251 places; the forms sent to the speller hold only these.
  for (int b = 0x80; b <= 0xAF; ++b) EXPECT_EQ(kCp866ToCp1251[b - 0x80], b + 0x40);
  for (int b = 0xE0; b <= 0xEF; ++b) EXPECT_EQ(kCp866ToCp1251[b - 0x80], b + 0x10);
  EXPECT_EQ(kCp866ToCp1251[0xF0 - 0x80], 0xA8);
  EXPECT_EQ(kCp866ToCp1251[0xF1 - 0x80], 0xB8);
  EXPECT_EQ(kCp866ToCp1251[0xFF - 0x80], 0xA0);
}

}  // namespace
