#include "passes/cleanup/cleanup.h"
#include "passes/cleanup/headings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The texts and the line buffers the cases run over.
WorkingTexts texts;
CleanupLines lines;

std::string LineOutString() { return reinterpret_cast<const char*>(lines.LineOut); }

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Runs the pass over `text` as the driver does, with the line buffers at
// their start-up size; the text it wrote ends with a NUL.
std::string Clean(const std::string& text) {
  FreeCleanupLines(lines);
  EXPECT_TRUE(AllocateCleanupLines(lines));
  LoadSourceText(texts, text);
  CleanText(texts, lines);
  EXPECT_FALSE(texts.MemoryExhausted);
  EXPECT_EQ(texts.TargetText[texts.TargetLength], 0);
  return TargetString(texts);
}

struct LineCase {
  const char* input;    // one line, UTF-8
  const char* cleaned;  // the cleaned line, UTF-8
};

// One line through the whole pass: the cleaned line is in LineOut and is the
// text written, with its line feed.
void ExpectCleanedLines(const LineCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const LineCase& c = cases[i];
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    const std::string cleaned = Dos(c.cleaned);
    const std::string written = Clean(Dos(c.input) + "\n");
    EXPECT_EQ(Utf8FromCp866(LineOutString()), c.cleaned);
    EXPECT_EQ(Utf8FromCp866(written), cleaned.empty() ? "" : std::string(c.cleaned) + "\n");
    EXPECT_EQ(lines.LineInLength, 0);
  }
}

TEST(CleanupTest, SpacesAndPunctuationOfALine) {
  const LineCase cases[] = {
      {"  Он   сказал,-нет.  ", "Он сказал, - нет."},
      {"Так....", "Так..."},
      {"Что!....", "Что!.."},
      {"Что?...", "Что?.."},
      {"и т. е. так", "и т.е. так"},
      {"в V в. н. э.", "в V в. н.э."},
      {"... Текст", "...Текст"},
      {"-... Текст", "- ...Текст"},
      {"- ... Текст", "- ...Текст"},
      {"Он сказал -... нет", "Он сказал - ...нет"},
      {"-Да.", "- Да."},
      {"-Да, конечно.", "-Да, конечно."},
      {"Конец. \"", "Конец.\""},
      {"Конец. \" Он", "Конец.\" Он"},
      {"Конец! ), и", "Конец!), и"},
      {"a---b", "a-b"},
      {"a - - - b", "a - b"},
      {"Стр. 12.... Текст", "Стр. 12. ...Текст"},
      {"Стр. 12....", "Стр. 12..."},
      {",-,-", ",-, - "},
      {"   ", ""},
  };
  ExpectCleanedLines(cases, std::size(cases));
}

TEST(CleanupTest, EachCorrectionAtItsBounds) {
  const LineCase cases[] = {
      // «Стр.» with one to three digits only, and its exact letters.
      {"Стр. 5.... Текст", "Стр. 5. ...Текст"},
      {"Стр. 123.... Текст", "Стр. 123. ...Текст"},
      {"Стр. 1234.... Текст", "Стр. 1234... Текст"},
      {"стр. 12.... Текст", "стр. 12... Текст"},
      {"Cтр. 12.... Текст", "Cтр. 12... Текст"},  // Latin "C"
      // Surplus dots.
      {"Ну..", "Ну.."},
      {"Ну?!...", "Ну?!.."},
      {"Ну!!...", "Ну!!.."},
      // Runs of dashes and a dash after punctuation.
      {"a--b", "a-b"},
      {"a - -b", "a -b"},
      {"Да:-нет", "Да: - нет"},
      {"Да!-нет", "Да! - нет"},
      {"Да?-нет", "Да? - нет"},
      {"Да.-нет", "Да. - нет"},
      {"Да,- нет", "Да, - нет"},  // and no second space after the dash
      {"Да;-нет", "Да;-нет"},
      {",-", ",-"},
      // Abbreviations, exact lower-case letters only.
      {"т. п.", "т.п."},
      {"т. д.", "т.д."},
      {"т. к.", "т.к."},
      {"и т. о.", "и т. о."},
      {"т. Е.", "т. Е."},
      {"н. э", "н. э"},
      // The closing quote or bracket moved up to the sentence end.
      {"Конец! \", и", "Конец!\", и"},
      {"Да? ).", "Да?)."},
      {"Да, \" и", "Да, \" и"},
      // An ellipsis that opens a phrase joins its word.
      {"Он: \"... да\"", "Он: \"...да\""},
      {"Он (\"... да\")", "Он (\"...да\")"},
      {"Он:\"... да\"", "Он:\"... да\""},
      {"\"... Да\"", "\"...Да\""},
      {"Он ... да", "Он ... да"},
      {"-Да. Нет.", "- Да. Нет."},
      {"-да.", "-да."},
      {"-Дa.", "-Дa."},  // Latin "a"
      {"Ну -Да.", "Ну -Да."},
      // Only the space byte is a space.
      {"\tТекст\t \t", "\tТекст\t \t"},
      {"a \t  b", "a \t b"},
  };
  ExpectCleanedLines(cases, std::size(cases));
}

struct TextCase {
  const char* name;
  std::string text;
  std::string written;
};

TEST(CleanupTest, LinesOfAText) {
  const TextCase cases[] = {
      {"one line", "x\n", "x\n"},
      {"empty lines at the start leave no trace", "\n  \n\nx\n", "x\n"},
      {"empty lines inside are kept", "a\n\n \nb\n\n", "a\n\n\nb\n\n"},
      {"nothing", "", ""},
      {"a last line without its line feed is not lost", "a\nb  c", "a\nb c\n"},
      {"carriage returns are ordinary bytes", "a \r\n", "a \r\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Clean(c.text), c.written);
  }
}

TEST(CleanupTest, LineBuffersGrowKeepingTheirContent) {
  CleanupLines own;
  ASSERT_TRUE(AllocateCleanupLines(own));
  EXPECT_EQ(own.LineOutCapacity, 65536u);
  own.LineIn[0] = 'q';
  ASSERT_TRUE(GrowLineIn(own, 1 << 20));
  EXPECT_EQ(own.LineIn[0], 'q');
  EXPECT_GE(own.LineInCapacity, 1u << 20);
}

TEST(CleanupTest, SourceIsLeftAsItWas) {
  const std::string text = Dos("  Он сказал,-нет.\nГлава 1\n");
  Clean(text);
  EXPECT_EQ(SourceString(texts), text);
}

TEST(CleanupTest, InterruptionWritesNothingMore) {
  LoadSourceText(texts, "a\nb\n");
  StopRequested = true;
  CleanText(texts, lines);
  StopRequested = false;
  EXPECT_EQ(TargetString(texts), "");
  EXPECT_EQ(texts.TargetText[0], 0);
}

TEST(CleanupTest, TenMegabyteLineWithoutLineFeed) {
  // Every pair after the first doubles: the worst growth of a line.
  const std::size_t pairs = 5 << 20;
  const std::string line = Repeat(",-", pairs);
  const std::string written = Clean(line);
  ASSERT_EQ(written.size(), 2 + 4 * (pairs - 1) + 1);
  // Compared whole, without printing twenty megabytes on a failure.
  EXPECT_TRUE(written == ",-" + Repeat(", - ", pairs - 1) + "\n");
  EXPECT_GE(lines.LineInCapacity, line.size() + 1);
}

TEST(CleanupTest, LongLinesAmongShortOnes) {
  const std::string long_line = Repeat(Dos("Слово  т. е. слово,-"), 20000);
  const std::string cleaned = Repeat(Dos("Слово т.е. слово, - "), 20000);
  EXPECT_EQ(Clean("a\n" + long_line + "\nb\n"), "a\n" + cleaned + "\nb\n");
}

TEST(CleanupTest, TargetGrowsBeyondItsRoom) {
  // The earlier passes may leave a text longer than the room the driver made
  // from the loaded file: here the target starts no larger than the source,
  // and each heading of two bytes takes four with the blank lines before it.
  const std::size_t headings = 100000;
  const std::string text = Repeat("1\n", headings);
  ASSERT_TRUE(LoadTexts(texts, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  CleanText(texts, lines);
  EXPECT_FALSE(texts.MemoryExhausted);
  const std::string written = TargetString(texts);
  ASSERT_EQ(written.size(), 2 + 4 * (headings - 1));
  EXPECT_TRUE(written == "1\n" + Repeat("\n\n1\n", headings - 1));
  EXPECT_EQ(texts.TargetText[texts.TargetLength], 0);
}

// The built program on a small book of our own, each paragraph indented.
class CleanupProgramTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string CleanFile(const std::string& bytes) {
    WriteFileBytes(folder_ + "/book.txt", bytes);
    const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt"}, folder_);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadFileBytes(folder_ + "/book.txt"), bytes);
    return ReadFileBytes(folder_ + "/book.out");
  }

  std::string folder_;
};

TEST_F(CleanupProgramTest, SmallBook) {
  const std::string book = ReadFileBytes(VERNA_TEST_DATA "/cleanup_book.txt");
  ASSERT_FALSE(book.empty());
  EXPECT_EQ(CleanFile(book), ReadFileBytes(VERNA_TEST_DATA "/cleanup_book.out"));
}

TEST_F(CleanupProgramTest, ShortTexts) {
  // Paragraphs are indented, so that the layout pass keeps them apart; it
  // leaves ",-" before a word to the dash rule, which spaces it.
  const TextCase cases[] = {
      {"cp866, blank lines and trailing spaces trimmed at the end",
       Dos("\r\n\r\n   ПРОЛОГ\r\n   Он сказал,-нет....\r\n\r\n\r\n\r\n"),
       WithCrLf(Dos("ПРОЛОГ\nОн сказал, - нет...\n"))},
      {"cp1251 with typographic signs",
       Cp1251FromUtf8("   Текст «Тот ли?» \r\n   Глава вторая\r\n   Так\u2026 Вот, т. е. всё.\r\n"),
       WithCrLf(Dos("Текст \"Тот ли?\"\n\n\nГлава вторая\nТак... Вот, т.е. всё.\n"))},
      {"a heading after a line that ends with a dash",
       Dos("   Да,-\r\n   * * *\r\n   Нет.\r\n"), WithCrLf(Dos("Да, -\n\n\n* * *\nНет.\n"))},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CleanFile(c.text), c.written);
  }
}

}  // namespace
