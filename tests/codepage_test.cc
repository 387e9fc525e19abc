#include "passes/input/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "charset/cp1251.h"
#include "passes/clean_book.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The text after the step, and what it printed; `room`: the target's room
// at the start, when it is to be less than the driver gives.
struct StepResult {
  std::string text;
  std::string console;
};

StepResult RunStep(const std::string& input, std::size_t room = SIZE_MAX) {
  WorkingTexts texts;
  LoadSourceText(texts, input);
  texts.TargetCapacity = std::min(texts.TargetCapacity, room);
  testing::internal::CaptureStdout();
  RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(texts.MemoryExhausted);
  EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  return {SourceString(texts), console};
}

// What the step prints after its check for each verdict.
const std::string kWinConsole = " [WIN]...\nСмена кодировки на DOS...";
const std::string kDosConsole = " [DOS]...";
const std::string kXezConsole = " [XEZ]...";
const std::string kUtfConsole = " [UTF]...\nСмена кодировки на DOS...";

// Capitals are typical of cp1251 only: a few of them make a text WIN.
const std::string kWin = Cp1251FromUtf8("ЭЮЯЭЮЯЭЮЯ");
const std::string kWinDos = Dos("ЭЮЯЭЮЯЭЮЯ");

TEST(CodePageTest, VerdictAndConversion) {
  const std::string koi8r = Koi8rFromUtf8(RussianParagraph());
  const struct {
    const char* name;
    std::string input;     // the file's bytes
    std::string console;   // UTF-8, after the check's announcement
    std::string expected;  // cp866 text after the step
  } cases[] = {
      {"ascii is undecided", std::string("abc\r\n\0x", 7), kXezConsole, "abc\nx"},
      {"cp1251 letters", Cp1251FromUtf8("Привет, мир\r\n"), kWinConsole, Dos("Привет, мир\n")},
      {"cp866 letters", Dos("Привет, мир\r\n"), kDosConsole, Dos("Привет, мир\n")},
      {"a tie is taken as cp866", "\x80\xC0", kXezConsole, "\x80\xC0"},
      {"cp866 keeps bytes that are signs in cp1251", Dos("Мама") + "\x97\x85", kDosConsole,
       Dos("Мама") + "\x97\x85"},
      {"lone CR joins the lines", kWin + "a\rb", kWinConsole, kWinDos + "ab"},
      {"em dash between letters", kWin + "\x97" + kWin, kWinConsole, kWinDos + " - " + kWinDos},
      {"em dash after a space before CR LF", kWin + " \x97\r\nx", kWinConsole, kWinDos + " -\nx"},
      {"em dash first in the text", "\x97" + kWin, kWinConsole, "- " + kWinDos},
      {"em dash after a line feed", kWin + "\n\x97x", kWinConsole, kWinDos + "\n - x"},
      {"em dash last in the text", kWin + "\x97", kWinConsole, kWinDos + " -"},
      {"em dash before a tab", kWin + "\x97\tx", kWinConsole, kWinDos + " -\tx"},
      {"signs spelled out", kWin + "\x85\x99\xA9\xAE\xB1", kWinConsole, kWinDos + "...TM(C)(R)+-"},
      {"soft hyphen becomes its own mark", kWin + "\xAD", kWinConsole, kWinDos + "\x1F"},
      {"the not sign ends a line as the soft hyphen", kWin + "\xAC\r\nx\xAC \fy\xAC\tz\xAC",
       kWinConsole, kWinDos + "\x1F\nx\x1F \fy\xBF\tz\x1F"},
      {"quotes, dash and no-break space", kWin + "\xAB\xBB\x84\x93\x94\x96\xA0", kWinConsole,
       kWinDos + "\"\"\"\"\"-\xFF"},
      {"yo and numero", kWin + "\xA8\xB8\xB9", kWinConsole, kWinDos + "\xF0\xF1\xFC"},
      {"UTF-8", "Вѣра и міръ\r\n", kUtfConsole, Dos("Вера и миръ\n")},
      {"UTF-8 with unknown characters", "\xEF\xBB\xBF日本 и \xFF",
       kUtfConsole + "\nЗаменено на \"?\" символов: 3", Dos("?? и ?")},
      {"UTF-8 cut inside its last letter", "Да, мир\xD1", kUtfConsole + "\nЗаменено на \"?\" символов: 1",
       Dos("Да, мир?")},
      {"UTF-16 little-endian", "\xFF\xFE" + Utf16FromUtf8("Да\r\n", false), kUtfConsole,
       Dos("Да\n")},
      {"UTF-16 big-endian", "\xFE\xFF" + Utf16FromUtf8("Да", true), kUtfConsole, Dos("Да")},
      {"KOI8-R", koi8r, " [KOI]...\nСмена кодировки на DOS...", Dos(RussianParagraph())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StepResult result = RunStep(c.input);
    EXPECT_EQ(result.console, Dos("\nПроверка кодировки...") + Dos(c.console));
    EXPECT_EQ(result.text, c.expected);
  }
}

TEST(CodePageTest, Koi8rLettersAndSigns) {
  const std::string alphabet =
      "абвгдеёжзийклмнопрстуфхцчшщъыьэюя АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ 0-9 a-z A-Z\n";
  const struct {
    const char* name;
    std::string koi8r;
    std::string expected;  // cp866
  } cases[] = {
      {"both alphabets", Koi8rFromUtf8(alphabet), Dos(alphabet)},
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

TEST(CodePageTest, ConvertedTextFitsTwiceTheLoadedSize) {
  // The bytes that grow most are rarer than the cp1251 capitals that make
  // the verdict WIN.
  std::string input;
  for (int i = 0; i < 1000; ++i) input += "\xC0\x97\xB1";
  WorkingTexts texts;
  LoadSourceText(texts, input);
  RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
  EXPECT_LT(texts.SourceLength, 2 * static_cast<int64_t>(input.size()));
  EXPECT_FALSE(texts.MemoryExhausted);
}

// Every byte value alone among letters of either code page, converted by
// its rule: dropped, spelled out, or from the table.
TEST(CodePageTest, EveryByteConvertedByItsRule) {
  const std::string win_letters = Cp1251FromUtf8("ЯЯЯ");
  const std::string dos_letters = Cp866FromUtf8("ЯЯЯ");
  // cp866 capitals count for DOS, five against one byte at most.
  const std::string dos_source = Cp866FromUtf8("ЯЯЯЯЯ");
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    const char byte = static_cast<char>(b);
    std::string expected(1, byte);
    if (b == 0x00 || b == 0x0D) {
      expected = "";
    } else if (b == 0x85) {
      expected = "...";
    } else if (b == 0x97) {
      expected = " - ";
    } else if (b == 0x99) {
      expected = "TM";
    } else if (b == 0xA9) {
      expected = "(C)";
    } else if (b == 0xAE) {
      expected = "(R)";
    } else if (b == 0xB1) {
      expected = "+-";
    } else if (b == 0xAC) {
      expected = "\xBF";  // the not sign inside a line
    } else if (b >= 0x80) {
      expected = std::string(1, static_cast<char>(kCp1251ToDos[b - 0x80]));
    }
    EXPECT_EQ(RunStep(win_letters + byte + "x").text, dos_letters + expected + "x");
    const std::string dos_expected = b == 0x00 || b == 0x0D ? "" : std::string(1, byte);
    EXPECT_EQ(RunStep(dos_source + byte + "x").text, dos_source + dos_expected + "x");
  }
}

// The step takes the bytes that stand for one byte or none a stretch at a
// time, up to the next sign: long runs of them, cut anywhere, and the signs
// after them come out as in a short text.
TEST(CodePageTest, LongRunsWithoutSignsAsShortOnes) {
  const std::string unit = Cp1251FromUtf8("СЛОВО ab\r\n");
  const std::string unit_out = Cp866FromUtf8("СЛОВО ab\n");
  const std::string signs = "\x85\x99\xAD";
  const std::string signs_out = "...TM\x1F";
  for (std::size_t shift : {0, 1, 5, 9}) {
    std::string input(shift, 'x');
    std::string expected(shift, 'x');
    for (int half = 0; half < 2; ++half) {
      for (int i = 0; i < 20000; ++i) {
        input += unit;
        expected += unit_out;
      }
      input += signs;
      expected += signs_out;
    }
    SCOPED_TRACE(shift);
    // In little room too, so that the target grows in the middle of a stretch.
    for (std::size_t room : {SIZE_MAX, std::size_t{100}}) {
      const StepResult result = RunStep(input, room);
      ASSERT_EQ(result.text.size(), expected.size());
      ASSERT_TRUE(result.text == expected);
    }
  }
}

TEST(CodePageTest, DetectsTheCorpusBooks) {
  const std::string corpus = VERNA_SHARED "/corpus/";
  const std::string win_book = corpus + "03_dostoevsky_prestuplenie_i_nakazanie.cp1251.txt";
  const std::string dos_book = corpus + "05_lermontov_geroi_nashego_vremeni.txt";
  if (!std::filesystem::exists(win_book) || !std::filesystem::exists(dos_book)) {
    GTEST_SKIP() << "no corpus";
  }
  EXPECT_NE(RunStep(ReadFileBytes(win_book)).console.find(" [WIN]..."), std::string::npos);
  const std::string dos = Cp866FromUtf8(ReadFileBytes(dos_book));
  const StepResult result = RunStep(dos);
  EXPECT_NE(result.console.find(" [DOS]..."), std::string::npos);
  std::string without_cr;
  for (char c : dos) {
    if (c != '\r' && c != '\0') without_cr += c;
  }
  EXPECT_TRUE(result.text == without_cr);
}

}  // namespace
