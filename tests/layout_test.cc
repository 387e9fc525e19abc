// Layout normalisation: the documented examples, the invariants of
// what the pass writes on many random texts, room for a text that grows six
// times, the interruption flag, real books from the shared corpus, and the
// examples run end to end through the built program.
#include "passes/layout/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "passes/input/codepage.h"
#include "passes/layout/layout_decision.h"
#include "tests/test_support.h"

namespace {

const std::string kSeparator(14, '_');

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The texts the cases run over, one file's turn after another.
WorkingTexts texts;

// Runs the pass on `text` and FinishPass after it, as the driver does.
std::string Layout(const std::string& text) {
  LoadSourceText(texts, text);
  NormalizeLayout(texts);
  FinishPass(texts);
  return SourceString(texts);
}

struct Example {
  std::string input;     // UTF-8
  std::string expected;  // UTF-8, after FinishPass
};

// The documented examples of the pass, one input a row (an example that
// names two or three inputs is split).
std::vector<Example> DocumentedExamples() {
  const std::string s = kSeparator;
  return {
      {"Первая строка\nвторая строка\n\nНовый абзац\n", "Первая строка вторая строка\nНовый абзац\n"},
      {"a\n\nb", "a\nb\n"},
      {"a\n\n\nb", "a\n\nb\n"},
      {"a\n  b", "a\nb\n"},
      {"a\n\n  b", "a\n\nb\n"},
      {"a\n b", "a b\n"},
      {"a\n\tb", "a b\n"},
      {"a\n\t b", "a\nb\n"},
      {"a\n \nb", "a\nb\n"},
      {"   Отступ  и   пробелы\t\tздесь\n", "Отступ и пробелы здесь\n"},
      {"сло-\nво", "сло^во\n"},
      {"сло-\n во", "сло^во\n"},
      {"сло- \n  во", "сло-\nво\n"},
      {"1941-\n1945", "1941- 1945\n"},
      {"слово-\n", "слово^\n"},
      {"слово-", "слово-\n"},
      {"сло^\nво", "слово\n"},
      {"сло^\n во", "слово\n"},
      {"сло^\n\tво", "слово\n"},
      {"сло^\n\n   во", "сло^\n\nво\n"},
      {"a ^ b\n", "a ^ b\n"},
      // "!-" before a word is left to the cleanup's dash rule.
      {"Привет,мир.Да!-Нет?Так:так;так", "Привет, мир. Да!-Нет? Так: так; так\n"},
      {"Число 3,14 и 2.5", "Число 3,14 и 2.5\n"},
      {"текст\n\n        12\n\fпродолжение", "текст продолжение\n"},
      {"текст 1812\n\fдалее", "текст далее\n"},
      {"текст\n- 12 -\n\fдалее", "текст - 12 - далее\n"},
      // A word broken across a page is decided as any other.
      {"сло-\n\fво", "сло^во\n"},
      {"текст\n\n*Примечание\n\fдалее", "текст\n" + s + "\n*Примечание\n\nдалее\n"},
      {"текст\n\n*сноска один\n\n*сноска два\n\fдалее",
       "текст\n" + s + "\n*сноска один\n*сноска два\n\nдалее\n"},
      {"xy\n\n*a\f*b\f", "xy\n" + s + "\n*a\n" + s + "\n*b\n"},
      {"текст\n*сноска", "текст *сноска\n"},
      {"текст\n\n* * *\n\nдалее", "текст\n* * *\nдалее\n"},
      {"текст\n\n* * *", "текст\n* * *\n"},
      {"a\n________\nb", "a\n________ b\n"},
      {"a\n_x\nb", "a _x b\n"},
      {"", ""},
      {" ", ""},
      {"\n\n  \n", ""},
      {"\f\fабв", "абв\n"},
      {"abc\n\n\n", "abc\n"},
  };
}

TEST(LayoutTest, DocumentedExamples) {
  for (const Example& example : DocumentedExamples()) {
    SCOPED_TRACE(testing::PrintToString(example.input));
    EXPECT_EQ(Utf8FromCp866(Layout(Dos(example.input))), example.expected);
    EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  }
}

// More cases, each for one rule or one corner of a rule.
TEST(LayoutTest, RuleCorners) {
  const std::string s = kSeparator;
  const Example cases[] = {
      // Punctuation: a space before a letter or "-" only, also at a line end;
      // none before a "-" and a letter after the marks whose dash the
      // cleanup spaces (",", ".", "!", ":", "?"), one after ";".
      {"конец.", "конец.\n"},
      {"ж,з,-и,1,\"к\"", "ж, з,-и,1,\"к\"\n"},
      {"a;-b a!-b a,-1 a,- b a,-", "a; -b a!-b a, -1 a, - b a, -\n"},
      // After a dot, only before a small letter: "Ж.-Ж." is a name's.
      {"да.-нет Ж.-Ж. St.-Priest", "да.-нет Ж. -Ж. St. -Priest\n"},
      {"a.\nb", "a. b\n"},
      {"Да?!Нет", "Да?! Нет\n"},
      // Between Latin letters or digits a dot, a comma or a colon is a file
      // name's, an address's or code's; Russian typed without blanks, and
      // a mark after a Latin word before a Russian one, get their space.
      {"main.rs github.com x.push(a,b) file1.txt http:x",
       "main.rs github.com x.push(a,b) file1.txt http:x\n"},
      {"end.Да слово.Next слово,the Text;end a!b", "end. Да слово. Next слово, the Text; end a! b\n"},
      // Blank: nothing at the start or after a line feed; a "^" typed
      // before a blank is no mark and keeps it.
      {"\t\t a", "a\n"},
      {"^ a", "^ a\n"},
      {"a^\t\tb", "a^ b\n"},
      // Line break: trailing blanks go before the decision.
      {"a  \t \nb", "a b\n"},
      {"a   \n\nb", "a\nb\n"},
      // Row 2 skips every blank of the indentation, tabs among them.
      {"a\n \t \t b", "a\nb\n"},
      // Row 3: a "^" that stands alone on its line is taken out.
      {"a ^\nb", "a b\n"},
      // Row 4 needs a letter before the hyphen; "--" stays.
      {"a--\nb", "a-- b\n"},
      {"Жили-\nбыли", "Жили^были\n"},
      {"x -\ny", "x - y\n"},
      // Rows 1 and 2 after a form feed, and the footer's other bytes.
      {"a\f\nb", "a\nb\n"},
      {"a\f  b", "a\nb\n"},
      {"a\f__b", "a\n__b\n"},
      {"текст 12/34 * \\ \n\fдалее", "текст далее\n"},
      {"12\f34\fабв", "абв\n"},
      // A form feed with nothing written, and the end of a footnote block.
      {"\f*a", "*a\n"},
      {"xy\n\n*a 12\f", "xy\n" + s + "\n*a\n"},
      {"xy\n\n*1\f", "xy\n"},
      // Footnote conditions: more than two bytes written, last2 not "_",
      // a letter before the line end (not after it).
      {"a\n\n*b", "a\n*b\n"},
      {"ab\n\n*c", "ab\n" + s + "\n*c\n"},
      {"ab_\n\n*c", "ab_\n*c\n"},
      {"ab\n\n* 1 2\nc", "ab\n* 1 2 c\n"},
      {"ab  \n\n\n  *c", "ab\n" + s + "\n*c\n"},
      // A footnote block stays open to the next form feed, not to the end.
      {"ab\n\n*c\n\nd\n\n*e", "ab\n" + s + "\n*c\nd\n*e\n"},
  };
  for (const Example& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(Utf8FromCp866(Layout(Dos(c.input))), c.expected);
  }
}

TEST(LayoutTest, FootnoteFlagStartsClearForEachFile) {
  // The first text leaves the flag set: no form feed closes its footnote.
  EXPECT_EQ(Layout("ab\n\n*c"), "ab\n" + kSeparator + "\n*c\n");
  EXPECT_EQ(Layout("ab\n\n*c"), "ab\n" + kSeparator + "\n*c\n");
}

TEST(LayoutTest, SixTimesTheInputFits) {
  // «*a\f» after a first footnote: 16 bytes of separator and 2 of footnote
  // for every 3 bytes read, far beyond the driver's twice the loaded size.
  constexpr int kPages = 100000;
  std::string input = "xy\n\n";
  std::string expected = "xy";
  for (int i = 0; i < kPages; ++i) {
    input += "*a\f";
    expected += "\n" + kSeparator + "\n*a";
  }
  expected += "\n";
  LoadSourceText(texts, input);
  const std::size_t first_capacity = texts.TargetCapacity;
  NormalizeLayout(texts);
  EXPECT_FALSE(texts.MemoryExhausted);
  EXPECT_GT(static_cast<std::size_t>(texts.TargetLength), first_capacity);
  FinishPass(texts);
  EXPECT_EQ(SourceString(texts), expected);
  EXPECT_GT(expected.size(), 5.9 * input.size());
}

TEST(LayoutTest, StopsBeforeTheNextByte) {
  LoadSourceText(texts, "some text\nmore text");
  StopRequested = true;
  NormalizeLayout(texts);
  EXPECT_EQ(texts.TargetLength, 0);
  EXPECT_EQ(texts.Cursor, 0);
  StopRequested = false;

  // A failed growth ends the pass like an interruption.
  LoadSourceText(texts, "some text");
  texts.MemoryExhausted = true;
  NormalizeLayout(texts);
  EXPECT_EQ(texts.TargetLength, 0);
}

TEST(LayoutTest, ManyFootnoteStarsOnOneLineStayLinear) {
  // Each "\f  *" puts a "*" at the start of a paragraph, and its line (the
  // rest of the text) holds no letter: searched afresh for every "*", the
  // pass would read about 2 * 10^12 bytes here.
  std::string input = "abc";
  for (int i = 0; i < 1000000; ++i) input += "\f  *";
  const auto start = std::chrono::steady_clock::now();
  Layout(input);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  EXPECT_EQ(SourceString(texts).substr(0, 5), "abc\n*");
}

// --- Invariants on random texts ------------------------------------------

// Bytes that the rules treat apart, weighted toward them, then letters of
// both cases and both alphabets, digits and other signs.
const std::string kWeightedAlphabet = [] {
  std::string a;
  a += std::string(8, ' ') + std::string(3, '\t') + std::string(8, '\n') + std::string(3, '\f');
  a += std::string(3, '^') + std::string(4, '-') + std::string(4, '*') + std::string(4, '_');
  a += "!,.:;?!,.:;?/\\\"()";
  a += "aZqM" + Dos("аЯжЁ");
  a += "0179";
  a += "\xB0\xC4\xFF";  // pseudographics and the no-break space
  return a;
}();

std::string RandomText(std::mt19937* random, const std::string& alphabet) {
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(static_cast<std::size_t>(length(*random)), ' ');
  for (char& c : text) c = alphabet[pick(*random)];
  return text;
}

// Runs the pass over exactly `text` and its NUL, with no slack behind it, so
// that a sanitizer build would catch any read past the terminator.
std::string WrittenByPass(const std::string& text) {
  LoadTexts(texts, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  NormalizeLayout(texts);
  return TargetString(texts);
}

bool IsLetterByte(char c) { return IsLetter(static_cast<uint8_t>(c)); }

// "^" bytes that do not stand directly after a letter.
int LooseMarks(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && (i == 0 || !IsLetterByte(text[i - 1]))) ++count;
  }
  return count;
}

// The invariants of what the pass writes.
void ExpectInvariants(const std::string& input, const std::string& written) {
  SCOPED_TRACE("input " + testing::PrintToString(input) + " wrote " +
               testing::PrintToString(written));
  EXPECT_EQ(written.find('\t'), std::string::npos);
  EXPECT_EQ(written.find('\f'), std::string::npos);
  EXPECT_EQ(written.find('\0'), std::string::npos);
  EXPECT_EQ(written.find("  "), std::string::npos);
  EXPECT_EQ(written.find(" \n"), std::string::npos);
  EXPECT_EQ(written.find("\n "), std::string::npos);
  if (!written.empty()) {
    EXPECT_NE(written[0], ' ');
    EXPECT_NE(written[0], '\n');
  }
  // A "^" before a blank was typed so: the mark the pass makes never is.
  // The soft hyphen's byte never leaves the pass.
  const auto typed_before_blank = [](const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      count += text[i] == '^' && (text[i + 1] == ' ' || text[i + 1] == '\t');
    }
    return count;
  };
  EXPECT_LE(typed_before_blank(written), typed_before_blank(input));
  EXPECT_EQ(written.find(static_cast<char>(kSoftHyphenMark)), std::string::npos);
  // Every "^" the pass makes follows a letter. A "^" copied from the input
  // keeps the byte before it when that is a letter, so the loose marks of the
  // output are at most the input's (exact when the input has no "^").
  EXPECT_LE(LooseMarks(written), LooseMarks(input));
}

TEST(LayoutTest, InvariantsHoldOnRandomTexts) {
  std::mt19937 random(20261213);
  std::string alphabet_without_marks = kWeightedAlphabet;
  alphabet_without_marks.erase(
      std::remove(alphabet_without_marks.begin(), alphabet_without_marks.end(), '^'),
      alphabet_without_marks.end());
  for (int i = 0; i < 200000; ++i) {
    const std::string input =
        RandomText(&random, i % 2 ? kWeightedAlphabet : alphabet_without_marks);
    const std::string written = WrittenByPass(input);
    ExpectInvariants(input, written);
    // After FinishPass: no space at either end of a line, one final line feed.
    FinishPass(texts);
    const std::string finished = SourceString(texts);
    if (!finished.empty()) {
      EXPECT_EQ(finished.back(), '\n') << testing::PrintToString(input);
      EXPECT_NE(finished.substr(finished.size() - std::min<std::size_t>(2, finished.size())),
                "\n\n")
          << testing::PrintToString(input);
      EXPECT_EQ(finished.find(" \n"), std::string::npos) << testing::PrintToString(input);
    }
    if (testing::Test::HasFailure()) break;  // one input is enough to read
  }
}

// The pass takes the bytes of Blank, Punctuation and Copy a stretch at a
// time, up to the next byte of another rule: a long line, cut anywhere,
// comes out as a short one.
TEST(LayoutTest, LongLinesAsShortOnes) {
  const std::string unit = Dos("Слово,слово  и\tслово ");
  const std::string unit_out = Dos("Слово, слово и слово ");
  for (std::size_t shift : {0, 1, 2, 7, 13}) {
    std::string input = "a\n\n" + std::string(shift, 'x');
    std::string expected = "a\n" + std::string(shift, 'x');
    for (int i = 0; i < 20000; ++i) {
      input += unit;
      expected += unit_out;
    }
    input += "\nend";
    expected.pop_back();
    expected += " end\n";
    SCOPED_TRACE(shift);
    // In little room too, so that the target grows in the middle of a stretch.
    for (std::size_t room : {SIZE_MAX, std::size_t{100}}) {
      LoadSourceText(texts, input);
      texts.TargetCapacity = std::min(texts.TargetCapacity, room);
      NormalizeLayout(texts);
      FinishPass(texts);
      ASSERT_EQ(texts.SourceLength, static_cast<int64_t>(expected.size()));
      ASSERT_TRUE(SourceString(texts) == expected);
    }
  }
}

TEST(LayoutTest, InvariantsHoldOnAnyBytesLeftByTheCodePageStep) {
  // Any bytes at all, NUL and CR among them, copied as the code-page step
  // copies a cp866 text (CR and NUL dropped). Its cp1251 conversion makes no
  // byte that this copy cannot leave.
  std::mt19937 random(866);
  std::uniform_int_distribution<int> length(0, 60);
  std::uniform_int_distribution<int> any_byte(0, 255);
  for (int i = 0; i < 100000 && !testing::Test::HasFailure(); ++i) {
    std::string input(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : input) c = static_cast<char>(any_byte(random));
    LoadSourceText(texts, input);
    CopyDosText(texts);
    const std::string copied = TargetString(texts);
    ExpectInvariants(copied, WrittenByPass(copied));
  }
}

// --- Real books ------------------------------------------------------------

struct BookLines {
  int paragraph_starts = 0;  // lines that the book's layout makes begin a paragraph
  int indented = 0;          // non-blank lines that begin with a blank past the margin
};

// Reads the book by lines, as its layout says: a non-blank line begins a
// paragraph when it is the first one, follows a line that is empty or
// blank, begins with "__" after the margin, or is indented: by two blanks
// or more in a book without a margin, by any blanks but exactly the margin
// in a book with one, or follows a line whose end the layout keeps (a list,
// verse). In a book already a paragraph a line, every line.
BookLines CountSourceLines(const std::string& text, const BookLayout& layout) {
  BookLines count;
  bool after_blank_line = true;
  std::size_t start = 0;
  for (std::size_t index = 0; start < text.size(); ++index) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t indent = line.find_first_not_of(" \t");
    if (indent == std::string::npos) {
      after_blank_line = true;
      continue;
    }
    after_blank_line = after_blank_line || (index > 0 && (layout.marks.At(index - 1) & kMarkEnds));
    const auto margin = static_cast<std::size_t>(layout.margin);
    const bool indented = margin == 0 ? indent >= 2 : indent > 0 && indent != margin;
    const std::size_t text_start = indent == margin ? margin : 0;
    count.indented += indented;
    if (after_blank_line || indented || layout.paragraph_a_line ||
        line.compare(text_start, 2, "__") == 0) {
      ++count.paragraph_starts;
    }
    after_blank_line = false;
  }
  return count;
}

// A corpus book, UTF-8, in cp866: a character that cp866 lacks (a dash, a
// guillemet) becomes "?", which no rule of the pass looks at.
std::string DosBook(const std::string& utf8) {
  std::string dos;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c = b;
    std::size_t width = 1;
    if (b >= 0xE0 && i + 2 < utf8.size()) {
      c = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      width = 3;
    } else if (b >= 0xC0 && i + 1 < utf8.size()) {
      c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      width = 2;
    }
    const uint8_t cp866 = UnicodeToCp866(c);
    dos.push_back(static_cast<char>(cp866 != 0 || c == 0 ? cp866 : '?'));
    i += width;
  }
  return dos;
}

struct CorpusBook {
  const char* file;
  int margin;             // as the book is typed
  bool paragraph_a_line;  // the lines are not hard-wrapped
};

// The book's name in the test's name.
void PrintTo(const CorpusBook& book, std::ostream* out) { *out << book.file; }

class LayoutBookTest : public testing::TestWithParam<CorpusBook> {};

TEST_P(LayoutBookTest, OneLinePerParagraph) {
  const std::string path = std::string(VERNA_SHARED) + "/corpus/" + GetParam().file;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  const std::string book = DosBook(ReadFileBytes(path));
  ASSERT_EQ(book.find('\f'), std::string::npos) << "the line count below assumes no form feed";
  const BookLayout layout = DecideBookLayout(reinterpret_cast<const uint8_t*>(book.data()),
                                             static_cast<int64_t>(book.size()));
  ASSERT_EQ(layout.margin, GetParam().margin);
  ASSERT_EQ(layout.paragraph_a_line, GetParam().paragraph_a_line);
  ASSERT_FALSE(layout.flush);
  const BookLines source = CountSourceLines(book, layout);

  const std::string out = Layout(book);
  int lines = 0;
  int empty_lines = 0;
  int separators = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    ++lines;
    empty_lines += line.empty();
    separators += line == kSeparator;
  }
  // Without a form feed the footnote block never closes: at most the first
  // "*" paragraph with a letter gets a separator line of its own.
  EXPECT_LE(separators, 1);
  EXPECT_EQ(lines - empty_lines, source.paragraph_starts + separators);
  EXPECT_EQ(out.find("  "), std::string::npos);
  EXPECT_EQ(out.find('\t'), std::string::npos);
  std::cout << GetParam().file << ": " << book.size() << " bytes, paragraph starts "
            << source.paragraph_starts << " (indented lines " << source.indented
            << "), output lines " << lines << " (" << empty_lines << " empty, " << separators
            << " footnote separator)\n";
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, LayoutBookTest,
    testing::Values(CorpusBook{"02_tolstoy_anna_karenina.txt", 0, true},
                    CorpusBook{"03_dostoevsky_prestuplenie_i_nakazanie.txt", 0, true},
                    CorpusBook{"04_dostoevsky_podrostok.txt", 2, false},
                    CorpusBook{"05_lermontov_geroi_nashego_vremeni.txt", 0, false},
                    CorpusBook{"06_gogol_mertvye_dushi.txt", 0, true},
                    CorpusBook{"08_pushkin_kapitanskaya_dochka.txt", 0, true},
                    CorpusBook{"09_chekhov_dama_s_sobachkoy_rasskazy.txt", 0, true},
                    CorpusBook{"10_kuprin_granatovyi_braslet.txt", 0, true},
                    CorpusBook{"12_bulgakov_belaya_gvardiya.txt", 0, false},
                    CorpusBook{"14_gorky_mat.txt", 0, true}),
    [](const testing::TestParamInfo<CorpusBook>& param_info) {
      return std::string(param_info.param.file).substr(0, 2);
    });

// The soft hyphen ("~" below) and the book's hyphen where no mark can be
// decided: what the book had comes back, never a "^" it did not have.
TEST(LayoutTest, SoftHyphenAndUndecidableHyphen) {
  const struct {
    const char* input;
    const char* expected;
  } kCases[] = {
      {"кото~\nраго", "котораго\n"},
      {"кото~\n    раго", "котораго\n"},           // whatever the indent
      {"кото~  \n\tраго", "котораго\n"},          // blanks after it
      {"кото~\n\fраго", "котораго\n"},            // across a page
      {"кото~\n\n   12\n\fраго", "котораго\n"},   // and its footer
      {"кото~\n\nраго", "кото\nраго\n"},  // before an empty line it goes, as if never there
      {"ко~то раго", "кото раго\n"},              // anywhere else too
      {"кото~ раго", "кото раго\n"},
      {"кото~", "кото\n"},
      {"Ну! ~\n\nда", "Ну!\nда\n"},             // after a blank: no space left at the end
      {"Ну! ~", "Ну!\n"},
      {"А-\nбв", "А-бв\n"},                       // a capital, then a small letter
      {"слово-\n\"цитата\"", "слово-\"цитата\"\n"},  // a word's edge
      {"слово-\n Да", "слово^Да\n"},              // a compound: the mark decides
      {"x^2 и a^ b", "x^2 и a^ b\n"},             // typed "^" stays
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    std::string input = Dos(c.input);
    std::replace(input.begin(), input.end(), '~', static_cast<char>(kSoftHyphenMark));
    EXPECT_EQ(Utf8FromCp866(Layout(input)), c.expected);
  }
}

// The documented examples through the whole program, as cp866 files:
// the later steps change only these outputs (shown before CR LF is put in).
std::vector<Example> WholeProgramExamples() {
  const std::map<std::string, std::string> changed = {
      // The question about «сло- во» meets the end of input, which joins.
      {"сло-\nво", "слово\n"},
      {"сло-\n во", "слово\n"},
      {"сло-\n\fво", "слово\n"},
      // "* * *" is a heading, set apart by two blank lines.
      {"текст\n\n* * *\n\nдалее", "текст\n\n\n* * *\nдалее\n"},
      {"текст\n\n* * *", "текст\n\n\n* * *\n"},
      // The dash rule spaces the dash after "!".
      {"Привет,мир.Да!-Нет?Так:так;так", "Привет, мир. Да! - Нет? Так: так; так\n"},
  };
  std::vector<Example> examples = DocumentedExamples();
  for (Example& example : examples) {
    const auto found = changed.find(example.input);
    if (found != changed.end()) example.expected = found->second;
  }
  return examples;
}

// The start of one file's turn on the console, up to the code-page verdict:
// plain ASCII is undecided (XEZ), a text with cp866 letters is DOS; an empty
// file stops after loading. The rest of the turn is the driver's test's.
std::string ConsoleTurn(const std::string& name, const std::string& input) {
  std::string text = Dos("\n Файл ") + name + Dos(" ->\nЗагрузка файла...");
  if (input.empty()) return text;
  bool ascii = true;
  for (char c : input) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  return text + Dos("\nПроверка кодировки...") + (ascii ? " [XEZ]..." : " [DOS]...");
}

TEST(LayoutWholeProgramTest, DocumentedExamplesThroughTheProgram) {
  const std::string folder = MakeTempFolder();
  const std::vector<Example> examples = WholeProgramExamples();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    names.push_back("case" + std::to_string(100 + i) + ".txt");
    WriteFileBytes(folder + "/" + names.back(), Dos(examples[i].input));
  }
  const ChildResult result = RunProgram(ProgramUnderTest(), names, folder);
  EXPECT_EQ(result.exit_status, 0);
  for (std::size_t i = 0; i < examples.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(examples[i].input));
    const std::string out_name = names[i].substr(0, names[i].size() - 4) + ".out";
    ASSERT_TRUE(std::filesystem::exists(folder + "/" + out_name));
    EXPECT_EQ(Utf8FromCp866(ReadFileBytes(folder + "/" + out_name)),
              WithCrLf(examples[i].expected));
    EXPECT_NE(result.output.find(ConsoleTurn(names[i], Dos(examples[i].input))),
              std::string::npos);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
