/*
 * Checks that KOI8-R, UTF-8 and UTF-16 input ends up as cp866. One test calls the KOI8-R converter
 * directly and reads its result from the target text. The other runs the whole code page step and
 * reads the source text, where the step leaves its result for what follows.
 */
#include "passes/other_encodings.h"

#include <gtest/gtest.h>

#include <string>

#include "passes/codepage.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// Holds ё and Ё, which both code pages keep apart from the other letters.
const std::string kAlphabet =
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ 0-9 a-z A-Z\n";

TEST(OtherEncodingsTest, Koi8rLettersAndSigns) {
  const struct {
    const char* name;
    std::string koi8r;
    std::string expected;  // cp866
  } cases[] = {
      {"both alphabets", Koi8rFromUtf8(kAlphabet), Dos(kAlphabet)},
      {"CR and NUL go", std::string("a\r\n\0b", 5), "a\nb"},
      {"no-break space, degree, middle dot", "\x9A\x9C\x9E", "\xFF\xF8\xFA"},
      {"box drawing", "\x80\x81\xA0\xA1\xBE", "\xC4\xB3\xCD\xBA\xCE"},
      {"signs cp866 lacks", "\x97\x98\x99\x9D\x9F\xBF", "~<>2:c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, c.koi8r);
    ConvertKoi8rText(texts);
    EXPECT_EQ(TargetString(texts), c.expected);
  }
}

// The step's console and text for the encodings found before the count of
// code pages, the count of "?" last.
TEST(OtherEncodingsTest, StepReportsAndConverts) {
  const std::string koi8r = Koi8rFromUtf8(RussianParagraph());
  const struct {
    const char* name;
    std::string input;
    std::string console;
    // In the second case the byte order mark leaves nothing, while 日, 本 and the stray byte FF each
    // become "?", hence the count of 3.
    std::string text;
  } cases[] = {
      {"UTF-8", "Вѣра и міръ\r\n", " [UTF]...\nСмена кодировки на DOS...", Dos("Вера и миръ\n")},
      {"UTF-8 with unknown characters", "\xEF\xBB\xBF日本 и \xFF",
       " [UTF]...\nСмена кодировки на DOS...\nЗаменено на \"?\" символов: 3", Dos("?? и ?")},
      {"UTF-16", "\xFE\xFF" + Utf16FromUtf8("Да", true), " [UTF]...\nСмена кодировки на DOS...",
       Dos("Да")},
      {"KOI8-R", koi8r, " [KOI]...\nСмена кодировки на DOS...", Dos(RussianParagraph())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, c.input);
    testing::internal::CaptureStdout();
    RunCodePageStep(texts);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Dos("\nПроверка кодировки...") + Dos(c.console));
    EXPECT_EQ(SourceString(texts), c.text);
    // The zero must move with the new length: UTF-16 "Да" shrinks from 6 bytes to 2, so it stands
    // at index 2.
    EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  }
}

}  // namespace
