#include "passes/cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "passes/layout.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

std::string LineOutString() { return reinterpret_cast<const char*>(LineOut); }

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Runs the pass over `text` as the driver does; the text it wrote ends
// with a NUL.
std::string Clean(const std::string& text) {
  const std::string cleaned = CleanAsTheDriverDoes(text);
  EXPECT_EQ(TargetText[TargetLength], 0);
  return cleaned;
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
    EXPECT_EQ(LineInLength, 0);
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

TEST(CleanupTest, SourceIsLeftAsItWas) {
  const std::string text = Dos("  Он сказал,-нет.\nГлава 1\n");
  Clean(text);
  EXPECT_EQ(SourceString(), text);
}

TEST(CleanupTest, InterruptionWritesNothingMore) {
  FreeLines();
  ASSERT_TRUE(AllocateLines());
  LoadSourceText("a\nb\n");
  StopRequested = true;
  CleanText();
  StopRequested = false;
  EXPECT_EQ(TargetString(), "");
  EXPECT_EQ(TargetText[0], 0);
}

TEST(CleanupTest, TenMegabyteLineWithoutLineFeed) {
  // Every pair after the first doubles: the worst growth of a line.
  const std::size_t pairs = 5 << 20;
  const std::string line = Repeat(",-", pairs);
  const std::string written = Clean(line);
  ASSERT_EQ(written.size(), 2 + 4 * (pairs - 1) + 1);
  // Compared whole, without printing twenty megabytes on a failure.
  EXPECT_TRUE(written == ",-" + Repeat(", - ", pairs - 1) + "\n");
  EXPECT_GE(LineInCapacity, line.size() + 1);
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
  FreeLines();
  ASSERT_TRUE(AllocateLines());
  ASSERT_TRUE(AllocateTexts(text.size()));
  std::copy(text.begin(), text.end(), SourceText);
  SourceLength = static_cast<int64_t>(text.size());
  MemoryExhausted = false;
  CleanText();
  EXPECT_FALSE(MemoryExhausted);
  const std::string written = TargetString();
  ASSERT_EQ(written.size(), 2 + 4 * (headings - 1));
  EXPECT_TRUE(written == "1\n" + Repeat("\n\n1\n", headings - 1));
  EXPECT_EQ(TargetText[TargetLength], 0);
}

// --- The fast paths write what the rules write ---

// The pass over exactly `text`, with the fast paths on or off (and with
// them on, its lines split between two threads however short the text),
// and the text written.
// `prepared`: the length PrepareCleanupRoom is told first, when not -1.
std::string CleanedBothWays(const std::string& text, bool fast, bool split = false,
                            int64_t prepared = -1) {
  FastPathsOn = fast;
  const int64_t split_from = SplitTextsFrom;
  if (split) SplitTextsFrom = 0;
  FreeLines();
  EXPECT_TRUE(AllocateLines());
  AllocateTexts(text.size());
  std::copy(text.begin(), text.end(), SourceText);
  SourceLength = static_cast<int64_t>(text.size());
  SourceText[SourceLength] = 0;
  MemoryExhausted = false;
  if (prepared >= 0) PrepareCleanupRoom(prepared);
  CleanText();
  FastPathsOn = true;
  SplitTextsFrom = split_from;
  return TargetString();
}

// Up to `longest` bytes drawn from `alphabet`.
std::string RandomText(std::mt19937* random, const std::string& alphabet, std::size_t longest) {
  std::uniform_int_distribution<std::size_t> length(0, longest);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(*random), ' ');
  for (char& c : text) c = alphabet[pick(*random)];
  return text;
}

void ExpectBothWaysAlike(const std::string& text) {
  const std::string plain = CleanedBothWays(text, false);
  ASSERT_EQ(CleanedBothWays(text, true), plain) << testing::PrintToString(text.substr(0, 300));
  ASSERT_EQ(CleanedBothWays(text, true, true), plain)
      << "split: " << testing::PrintToString(text.substr(0, 300));
}

TEST(CleanupTest, FastPathsWriteWhatTheRulesWrite) {
  // The bytes the corrections look at, the letters they compare, and plain
  // letters; lines of every length, some with spaces to trim.
  const std::string alphabet = "   ...,,,---\"\")(!?:1234" + Dos("СтрДаепдкэнтт") + "aaabc" +
                               Dos("ооо") + "\n";
  std::mt19937 random(866);
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(&random, alphabet, i % 100 == 0 ? 5000 : 120);
    if (i % 3 != 0) text += '\n';
    ExpectBothWaysAlike(text);
  }
}

// The fast path copies sixteen bytes at once where no correction takes
// one. Every byte value, after each byte a space correction looks back at
// and after a letter, before a letter and before the marks corrections
// look at, at every place of the first blocks of a line, is written as the
// rules write it. (The corrections that look three bytes back and more are
// met in the random texts above.)
TEST(CleanupTest, FastPathsWriteEveryByteInEveryPlaceOfABlock) {
  // One line through CleanLine alone, which shows no message.
  const auto cleaned = [](const std::string& line, bool fast) {
    FastPathsOn = fast;
    AllocateTexts(2 * line.size() + 2);
    TargetLength = 0;
    std::copy(line.begin(), line.end(), LineIn);
    LineInLength = static_cast<int64_t>(line.size());
    LineIn[LineInLength] = 0;
    CleanLine();
    FastPathsOn = true;
    return TargetString();
  };
  FreeLines();
  ASSERT_TRUE(AllocateLines());
  const std::string filler = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOP";
  for (int b = 0; b < 256; ++b) {
    for (std::size_t at = 1; at < 21; ++at) {
      for (char before : {' ', '.', '"', ')', 'x'}) {
        for (char after : {'a', ',', '.', ' ', '-'}) {
          std::string line = filler;
          line[at - 1] = before;
          line[at] = static_cast<char>(b);
          line[at + 1] = after;
          ASSERT_EQ(cleaned(line, true), cleaned(line, false))
              << "byte " << b << " at " << at << " between " << before << " and " << after;
        }
      }
    }
  }
}

// The second thread's buffer made ready beforehand, as the driver has it
// made: for the text's length, or for far less, when the lines outgrow it.
TEST(CleanupTest, PreparedRoomWritesWhatTheRulesWrite) {
  const std::string alphabet = "  .,-\"(!" + Dos("СтрДаепдкэн") + "ab\n";
  std::mt19937 random(1);
  for (int i = 0; i < 300; ++i) {
    const std::string text = RandomText(&random, alphabet, i % 10 == 0 ? 20000 : 300);
    const std::string plain = CleanedBothWays(text, false);
    for (int64_t prepared : {static_cast<int64_t>(text.size()), int64_t{0}}) {
      ASSERT_EQ(CleanedBothWays(text, true, true, prepared), plain)
          << "prepared for " << prepared << ": " << testing::PrintToString(text.substr(0, 300));
    }
  }
  // A room that no pass takes is freed (the leak checker of the sanitizer
  // build would tell).
  PrepareCleanupRoom(1 << 20);
  PrepareCleanupRoom(1 << 20);
  ReleaseCleanupRoom();
}

TEST(CleanupTest, FastPathsWriteWhatTheRulesWriteOnBooks) {
  const std::string corpus = VERNA_SHARED "/corpus/";
  for (const char* book : {"04_dostoevsky_podrostok.txt", "12_bulgakov_belaya_gvardiya.txt"}) {
    if (!std::filesystem::exists(corpus + book)) GTEST_SKIP() << "no corpus";
    SCOPED_TRACE(book);
    // As the pass receives it: one paragraph a line.
    LoadSourceText(Dos(ReadFileBytes(corpus + book)));
    NormalizeLayout();
    FinishPass();
    ExpectBothWaysAlike(SourceString());
  }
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
  // also spaces ",-" to ", -", which the dash rule then leaves alone.
  const TextCase cases[] = {
      {"cp866, blank lines and trailing spaces trimmed at the end",
       Dos("\r\n\r\n   ПРОЛОГ\r\n   Он сказал,-нет....\r\n\r\n\r\n\r\n"),
       WithCrLf(Dos("ПРОЛОГ\nОн сказал, -нет...\n"))},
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
