// Every byte against the one Roman letter set in each case, and runs of
// bytes that are Roman numbers or not.
#include "charset/roman_numerals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RomanNumeralsTest, EveryByteIsARomanLetterInItsCasesAlone) {
  const std::string capitals = "IVXLCM";
  const std::string small = "ivxlcm";
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const auto byte = static_cast<uint8_t>(b);
    const bool capital = capitals.find(static_cast<char>(b)) != std::string::npos;
    const bool either = capital || small.find(static_cast<char>(b)) != std::string::npos;
    EXPECT_EQ(kRomanLetterCase[b], capital ? 'A' : either ? 'a' : '-');
    EXPECT_EQ(IsRomanLetter(byte, RomanCase::kCapitals), capital);
    EXPECT_EQ(IsRomanLetter(byte, RomanCase::kCapitalsOrSmall), either);
  }
}

TEST(RomanNumeralsTest, RunsOfLetters) {
  const struct {
    std::string run;
    bool capitals;  // a number for headings
    bool either;    // a number for page numbers
  } cases[] = {
      {"XIV", true, true},
      {"MCMXC", true, true},
      {"IIII", true, true},  // the order of the letters is not looked at
      {"xiv", false, true},
      {"Xiv", false, true},
      {"M", true, true},
      {"", false, false},
      {"XIV.", false, false},
      {"X I", false, false},
      {"MD", false, false},  // "D" is no Roman letter here
      {"XI\xA2", false, false},
      {"12", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const auto* run = reinterpret_cast<const uint8_t*>(c.run.data());
    EXPECT_EQ(IsRomanNumber(run, c.run.size(), RomanCase::kCapitals), c.capitals);
    EXPECT_EQ(IsRomanNumber(run, c.run.size(), RomanCase::kCapitalsOrSmall), c.either);
  }
}

TEST(RomanNumeralsTest, OnlyTheGivenLengthIsRead) {
  const auto* text = reinterpret_cast<const uint8_t*>("XIV, chapter");
  EXPECT_TRUE(IsRomanNumber(text, 3, RomanCase::kCapitals));
  EXPECT_FALSE(IsRomanNumber(text, 4, RomanCase::kCapitals));
}

}  // namespace
