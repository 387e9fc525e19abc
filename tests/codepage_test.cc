#include "passes/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "tests/test_support.h"

namespace {

struct CodePageCase {
  const char* name;
  std::string input;     // the file's bytes
  CodePageVerdict verdict;
  std::string expected;  // cp866 text after the step
};

// Capitals are typical of cp1251 only: a few of them make a text WIN.
const std::string kWin = Cp1251FromUtf8("ЭЮЯЭЮЯЭЮЯ");
const std::string kWinDos = Cp866FromUtf8("ЭЮЯЭЮЯЭЮЯ");

TEST(CodePageTest, VerdictAndConversion) {
  const CodePageCase cases[] = {
      {"ascii is undecided", std::string("abc\r\n\0x", 7), CodePageVerdict::kXez, "abc\nx"},
      {"cp1251 letters", Cp1251FromUtf8("Привет, мир\r\n"), CodePageVerdict::kWin,
       Cp866FromUtf8("Привет, мир\n")},
      {"cp866 letters", Cp866FromUtf8("Привет, мир\r\n"), CodePageVerdict::kDos,
       Cp866FromUtf8("Привет, мир\n")},
      {"a tie is taken as cp866", "\x80\xC0", CodePageVerdict::kXez, "\x80\xC0"},
      {"cp866 keeps bytes that are signs in cp1251", Cp866FromUtf8("Мама") + "\x97\x85",
       CodePageVerdict::kDos, Cp866FromUtf8("Мама") + "\x97\x85"},
      {"lone CR joins the lines", kWin + "a\rb", CodePageVerdict::kWin, kWinDos + "ab"},
      {"em dash between letters", kWin + "\x97" + kWin, CodePageVerdict::kWin,
       kWinDos + " - " + kWinDos},
      {"em dash after a space before CR LF", kWin + " \x97\r\nx", CodePageVerdict::kWin,
       kWinDos + " -\nx"},
      {"em dash first in the text", "\x97" + kWin, CodePageVerdict::kWin, "- " + kWinDos},
      {"em dash after a line feed", kWin + "\n\x97x", CodePageVerdict::kWin,
       kWinDos + "\n - x"},
      {"em dash last in the text", kWin + "\x97", CodePageVerdict::kWin, kWinDos + " -"},
      {"em dash before a tab", kWin + "\x97\tx", CodePageVerdict::kWin, kWinDos + " -\tx"},
      {"signs spelled out", kWin + "\x85\x99\xA9\xAE\xB1", CodePageVerdict::kWin,
       kWinDos + "...TM(C)(R)+-"},
      {"soft hyphen becomes the hyphen mark", kWin + "\xAD", CodePageVerdict::kWin,
       kWinDos + "^"},
      {"quotes, dash and no-break space", kWin + "\xAB\xBB\x84\x93\x94\x96\xA0",
       CodePageVerdict::kWin, kWinDos + "\"\"\"\"\"-\xFF"},
      {"yo and numero", kWin + "\xA8\xB8\xB9", CodePageVerdict::kWin,
       kWinDos + "\xF0\xF1\xFC"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadSourceText(c.input);
    const CodePageVerdict verdict = DetectCodePage();
    EXPECT_EQ(verdict, c.verdict);
    LoadSourceText(c.input);
    RunCodePageStep();
    EXPECT_EQ(SourceString(), c.expected);
    EXPECT_EQ(SourceText[SourceLength], 0);
  }
}

TEST(CodePageTest, ConvertedTextFitsTwiceTheLoadedSize) {
  // The bytes that grow most are rarer than the cp1251 capitals that make
  // the verdict WIN.
  std::string input;
  for (int i = 0; i < 1000; ++i) input += "\xC0\x97\xB1";
  LoadSourceText(input);
  RunCodePageStep();
  EXPECT_LT(SourceLength, 2 * static_cast<int64_t>(input.size()));
  EXPECT_FALSE(MemoryExhausted);
}

TEST(CodePageTest, EveryCp1251ByteHasItsConversion) {
  // Letters from 0xC0 land on the Russian letters of cp866.
  for (int b = 0xC0; b <= 0xFF; ++b) {
    const uint8_t dos = kCp1251ToDos[b - 0x80];
    EXPECT_EQ(dos, b < 0xF0 ? b - 0x40 : b - 0x10) << b;
  }
  EXPECT_EQ(kCp1251ToDos[0xAD - 0x80], '^');
  EXPECT_EQ(kCp1251ToDos[0xA0 - 0x80], 0xFF);
}

// --- The fast paths write what the rules write ---

struct StepResult {
  std::string text;
  std::string console;
  std::size_t capacity;
};

// `room`: the target's room, when it is to be less than the driver gives;
// `split`: the conversion made on a second thread however short the text.
StepResult RunStep(const std::string& input, bool fast, std::size_t room, bool split = false) {
  FastPathsOn = fast;
  const int64_t split_from = SplitTextsFrom;
  if (split) SplitTextsFrom = 0;
  AllocateTexts(input.size());
  TargetCapacity = std::min(TargetCapacity, room);
  std::copy(input.begin(), input.end(), SourceText);
  SourceLength = static_cast<int64_t>(input.size());
  testing::internal::CaptureStdout();
  RunCodePageStep();
  const std::string console = testing::internal::GetCapturedStdout();
  FastPathsOn = true;
  SplitTextsFrom = split_from;
  return {SourceString(), console, SourceCapacity};
}

void ExpectBothWaysAlike(const std::string& input) {
  // As the driver allocates, and in little room, so that the target must
  // grow in the middle of a run of bytes.
  for (std::size_t room : {SIZE_MAX, std::size_t{16}}) {
    const StepResult plain = RunStep(input, false, room);
    const StepResult fast = RunStep(input, true, room);
    ASSERT_EQ(fast.text, plain.text) << "room " << room;
    ASSERT_EQ(fast.console, plain.console);
    ASSERT_FALSE(MemoryExhausted);
    const StepResult ahead = RunStep(input, true, room, true);
    ASSERT_EQ(ahead.text, plain.text) << "converted ahead, room " << room;
    ASSERT_EQ(ahead.console, plain.console);
    ASSERT_FALSE(MemoryExhausted);
  }
}

// Bytes that the step treats apart (NUL, CR, the signs spelled out, the em
// dash and what follows it), letters typical of either code page, and
// plain bytes.
const std::string kRuleBytes = std::string("\0\r\r\n \t\x85\x97\x97\x99\xA9\xAE\xB1\xAD", 14) +
                               "\xC0\xE0\xFF\xB8\x80\x8F\xA0\xAF" "ab.-";

TEST(CodePageTest, FastPathsWriteWhatTheRulesWrite) {
  std::mt19937 random(1251);
  for (int i = 0; i < 3000; ++i) {
    std::uniform_int_distribution<std::size_t> length(0, i % 50 == 0 ? 20000 : 300);
    std::uniform_int_distribution<std::size_t> pick(0, kRuleBytes.size() - 1);
    std::string input(length(random), ' ');
    for (char& c : input) c = kRuleBytes[pick(random)];
    SCOPED_TRACE(testing::PrintToString(input.substr(0, 200)));
    ExpectBothWaysAlike(input);
  }
  // Ellipses and em dashes make the text grow beyond any margin.
  std::string growing;
  for (int i = 0; i < 30000; ++i) growing += "\xC0\x85\x97";
  ExpectBothWaysAlike(growing);
}

// The conversion or the copy alone (no message, no verdict), as the rules
// or the fast path write it.
std::string Converted(const std::string& input, bool fast, void (*convert)()) {
  FastPathsOn = fast;
  AllocateTexts(input.size());
  std::copy(input.begin(), input.end(), SourceText);
  SourceLength = static_cast<int64_t>(input.size());
  convert();
  FastPathsOn = true;
  return TargetString();
}

// The fast path takes sixteen bytes at once while they are plain. Every
// byte value, at every place of a block and beside its bounds, among plain
// bytes from the edges of their ranges, is written as the rules write it,
// by the cp1251 conversion and by the cp866 copy.
TEST(CodePageTest, FastPathsWriteEveryByteInEveryPlaceOfABlock) {
  const std::string fillers[] = {"\x01\x7F\xC0\xEF\xF0\xFF\x0C\x0E a\n",
                                 "\x01\x7F\x80\xAF\xE0\xEF\x0C\x0E a\n"};
  for (const std::string& filler : fillers) {
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < 36; ++at) {
        std::string input;
        for (std::size_t i = 0; i < 40; ++i) input += filler[(i + at) % filler.size()];
        input[at] = static_cast<char>(b);
        SCOPED_TRACE(testing::Message() << "byte " << b << " at " << at);
        // Once more a byte later, so that the blocks fall elsewhere.
        for (const std::string& text : {input, "\xBF" + input}) {
          for (void (*convert)() : {ConvertWinText, CopyDosText}) {
            ASSERT_EQ(Converted(text, true, convert), Converted(text, false, convert));
          }
        }
      }
    }
  }
}

TEST(CodePageTest, FastPathsWriteWhatTheRulesWriteOnBooks) {
  const std::string corpus = VERNA_SHARED "/corpus/";
  const std::string win_book = corpus + "03_dostoevsky_prestuplenie_i_nakazanie.cp1251.txt";
  const std::string dos_book = corpus + "05_lermontov_geroi_nashego_vremeni.txt";
  if (!std::filesystem::exists(win_book) || !std::filesystem::exists(dos_book)) {
    GTEST_SKIP() << "no corpus";
  }
  ExpectBothWaysAlike(ReadFileBytes(win_book));
  ExpectBothWaysAlike(Cp866FromUtf8(ReadFileBytes(dos_book)));
}

}  // namespace
