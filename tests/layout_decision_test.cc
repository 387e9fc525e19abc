// The decision about a book's layout: texts made of lines at chosen indents
// and lengths, at the edges of each decision, and what a text too short to
// tell is taken for; then how the layout pass reads each layout, on small
// books and on books the shared quality tools make from corpus books.
#include "passes/layout/layout_decision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "passes/layout/layout.h"
#include "tests/cut_margin.h"
#include "tests/test_support.h"

namespace {

// `count` lines, each `indent` blanks and then words to `length` bytes in
// all (at least one word).
std::string Lines(int count, int indent, int length, const std::string& blank = " ") {
  std::string line;
  for (int i = 0; i < indent; ++i) line += blank;
  const std::size_t size = static_cast<std::size_t>(length > indent + 1 ? length : indent + 1);
  while (line.size() < size) line += line.size() % 6 == 5 ? ' ' : 'w';
  if (line.back() == ' ') line.back() = 'w';
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// A library text: `lines` lines at the margin, every fifth one `deeper`
// blanks in, as long as a wrapped line.
std::string LibraryText(int lines, int margin, int deeper) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += Lines(1, i % 5 == 0 ? deeper : margin, 70);
  return text;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Every line on a page of its own: a form feed at the start of each line.
std::string PagesOfOneLine(const std::string& text) {
  std::string paged;
  for (char c : text) paged += c == '\n' ? "\n\f" : std::string(1, c);
  return paged;
}

BookLayout Decide(const std::string& text) {
  return DecideBookLayout(reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<int64_t>(text.size()));
}

std::string Describe(const BookLayout& layout) {
  return "margin " + std::to_string(layout.margin) +
         (layout.paragraph_a_line ? ", a paragraph a line" : "") +
         (layout.flush ? ", flush at " + std::to_string(layout.wrap_width) : "");
}

BookLayout Margin(int blanks) {
  BookLayout layout;
  layout.margin = blanks;
  return layout;
}

BookLayout ParagraphALine() {
  BookLayout layout;
  layout.paragraph_a_line = true;
  return layout;
}

BookLayout Flush(int width) {
  BookLayout layout;
  layout.flush = true;
  layout.wrap_width = width;
  return layout;
}

struct DecisionCase {
  const char* what;
  std::string text;
  BookLayout expected;
};

TEST(LayoutDecisionTest, BooksAtTheEdges) {
  const std::vector<DecisionCase> cases = {
      // Too little to tell: read by the line rules alone.
      {"empty", "", BookLayout{}},
      {"one line", "  a margin line\n", BookLayout{}},
      {"only blank lines", Lines(0, 0, 0) + std::string(200, '\n') + "  \n\t\n", BookLayout{}},
      {"19 lines with a margin", LibraryText(19, 2, 7), BookLayout{}},
      {"20 lines with a margin", LibraryText(20, 2, 7), Margin(2)},
      // Nearly every line at the margin: 95 lines in 100, and 94.
      {"95 of 100 at the margin", Lines(92, 2, 70) + Lines(3, 7, 70) + Lines(5, 0, 10),
       Margin(2)},
      {"94 of 100 at the margin", Lines(91, 2, 70) + Lines(3, 7, 70) + Lines(6, 0, 10),
       BookLayout{}},
      // A real share deeper: 3 lines in 100, and 2.
      {"3 of 100 deeper", Lines(97, 2, 70) + Lines(3, 7, 70), Margin(2)},
      {"2 of 100 deeper", Lines(98, 2, 70) + Lines(2, 7, 70), BookLayout{}},
      {"paragraphs one blank deeper", LibraryText(100, 2, 3), Margin(2)},
      {"a margin of three", LibraryText(100, 3, 7), Margin(3)},
      {"a margin of tabs", Lines(80, 1, 70, "\t") + Lines(20, 2, 70, "\t"), Margin(1)},
      {"a page of every line", PagesOfOneLine(LibraryText(50, 2, 7)), Margin(2)},
      {"blank lines do not count", LibraryText(50, 2, 7) + std::string(60, '\n'), Margin(2)},
      // Every line at one indent is indentation, not a margin.
      {"every line at three", Lines(100, 3, 70), BookLayout{}},
      {"every line at five", Lines(100, 5, 70), BookLayout{}},
      // The 99th percentile of the lengths above 200 bytes: one long line
      // in 100, and two.
      {"one long line in 100", Lines(1, 3, 201) + Lines(99, 3, 60), BookLayout{}},
      {"two long lines in 100", Lines(2, 3, 201) + Lines(98, 3, 60), ParagraphALine()},
      {"lines of 200 bytes", Lines(5, 0, 200) + Lines(5, 3, 60) + "\n" + Lines(90, 3, 60),
       BookLayout{}},
      {"long lines at one indent", Lines(50, 5, 900) + Lines(50, 5, 90), ParagraphALine()},
      {"long lines at a margin", Lines(40, 7, 900) + Lines(60, 2, 300), ParagraphALine()},
      // Flush: the line rules would start a paragraph at fewer than 2 lines
      // in 100 (a blank line or an indent starts one).
      {"flush", Lines(60, 0, 72) + Lines(20, 0, 40), Flush(72)},
      {"flush, one blank line in 100", Lines(50, 0, 72) + "\n" + Lines(50, 0, 72), Flush(72)},
      {"flush, two blank lines in 100",
       Lines(40, 0, 72) + "\n" + Lines(30, 0, 72) + "\n" + Lines(30, 0, 72), BookLayout{}},
      {"flush, one indented line in 100", Lines(99, 0, 72) + Lines(1, 5, 72), Flush(72)},
      {"flush, two indented lines in 100", Lines(98, 0, 72) + Lines(2, 5, 72), BookLayout{}},
      {"flush, single blanks are no indent", Lines(50, 0, 72) + Lines(50, 1, 72), Flush(72)},
      // A line that begins with "__" starts one only at the left edge.
      {"flush, three rules in 100", Lines(97, 0, 72) + Repeated("__" + Lines(1, 0, 70), 3),
       BookLayout{}},
      {"flush, three rules one blank in", Lines(97, 0, 72) + Repeated(" __" + Lines(1, 0, 69), 3),
       Flush(72)},
      {"paragraphs set apart by blank lines", Repeated(Lines(5, 0, 72) + "\n", 20), BookLayout{}},
      // The wrap width: the most common length of the longer half, not the
      // few lines that came out longer.
      {"width among longer lines", Lines(30, 0, 66) + Lines(25, 0, 64) + Lines(10, 0, 69) +
                                       Lines(30, 0, 20),
       Flush(66)},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BookLayout got = Decide(c.text);
    EXPECT_EQ(Describe(got), Describe(c.expected));
  }
}

TEST(LayoutDecisionTest, ReadsOnlyTheGivenBytes) {
  // A margin book, and bytes after it that would make it another: the
  // decision reads only the length it is given.
  const std::string book = LibraryText(40, 2, 7);
  const std::string text = book + Lines(200, 0, 300);
  EXPECT_EQ(Describe(DecideBookLayout(reinterpret_cast<const uint8_t*>(text.data()),
                                      static_cast<int64_t>(book.size()))),
            Describe(Margin(2)));
}

// --- How the layout pass reads each layout ---------------------------------

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

WorkingTexts texts;

// The pass as the driver runs it, with FinishPass, on the cp866 `text`:
// deciding the layout, or reading the book as `book` says.
std::string Layout(const std::string& text) {
  LoadSourceText(texts, text);
  NormalizeLayout(texts);
  FinishPass(texts);
  return SourceString(texts);
}

std::string LayoutAs(const std::string& text, const BookLayout& book) {
  LoadSourceText(texts, text);
  NormalizeLayoutAs(texts, book);
  FinishPass(texts);
  return SourceString(texts);
}

// A library book: sixteen paragraphs of three lines, each line after
// `margin`, each paragraph's first `indent` deeper, and `middle` (lines
// without their margin, "|" for it) between the eighth and the ninth.
std::string LibraryBook(const std::string& margin, const std::string& indent,
                        const std::string& middle) {
  std::string book;
  for (int paragraph = 0; paragraph < 16; ++paragraph) {
    if (paragraph == 8) {
      for (char c : middle) book += c == '|' ? margin : std::string(1, c);
    }
    book += margin + indent + "Абзац начинается с отступа, как в книге\n";
    book += margin + "из библиотеки, и продолжается строкой\n";
    book += margin + "до самого конца.\n";
  }
  return Dos(book);
}

struct MarginCase {
  const char* what;
  std::string margin;
  std::string indent;
  std::string middle;
  std::string shows;  // a part of the output, UTF-8
};

TEST(LayoutOfBooksTest, MarginBooksReadAsWithoutTheirMargin) {
  const std::string separator(14, '_');
  const std::vector<MarginCase> cases = {
      {"paragraphs at seven", "  ", "     ", "",
       "конца.\nАбзац начинается с отступа, как в книге из"},
      {"paragraphs one blank deeper", "  ", " ", "", "конца.\nАбзац"},
      {"a margin of three", "   ", "    ", "", "конца.\nАбзац"},
      {"a margin of tabs", "\t", "\t", "", "конца.\nАбзац"},
      {"a word broken at a line end", "  ", "     ", "|Слово пере-\n|несено.\n",
       "конца. Слово пере^несено.\nАбзац"},
      {"a hyphen mark at a line end", "  ", "     ", "|Слово пере^\n|несено.\n",
       "Слово перенесено.\n"},
      {"a footer and a form feed", "  ", "     ", "|текст\n\n|                12\n\f|продолжение\n",
       "конца. текст продолжение\nАбзац"},
      {"a form feed before a paragraph", "  ", "     ", "|текст\n\f|     Новый абзац\n",
       "текст\nНовый абзац\nАбзац"},
      {"footnotes after a margin", "  ", "     ",
       "|текст\n\n|*Сноска к тексту.\n|     *Другая сноска.\n\f|продолжение\n",
       "текст\n" + separator + "\n*Сноска к тексту.\n*Другая сноска.\n\nпродолжение\nАбзац"},
      {"lines short of the margin", "   ", "    ", "\n\n I.\n\nГлава\n|текст\n",
       "\n\nI.\nГлава текст"},
      {"a line of margin blanks", "  ", "     ", "|\n|текст\n", "конца.\nтекст\nАбзац"},
      {"a line that begins with __", "  ", "     ", "|__________\n|текст\n",
       "конца.\n__________ текст"},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string book = LibraryBook(c.margin, c.indent, c.middle);
    ASSERT_EQ(Decide(book).margin, static_cast<int>(c.margin.size()));
    const std::string out = Layout(book);
    EXPECT_EQ(out, LayoutAs(CutMargin(book, c.margin.size()), BookLayout{}));
    EXPECT_NE(out.find(Dos(c.shows)), std::string::npos) << Utf8FromCp866(out);
  }
}

TEST(LayoutOfBooksTest, FewLinesAreReadByTheLineRulesAlone) {
  // Nineteen lines with a margin: each of them starts a paragraph.
  std::string book;
  for (int i = 0; i < 19; ++i) book += i % 4 == 0 ? "       Абзац\n" : "  строка\n";
  book = Dos(book);
  EXPECT_EQ(Layout(book), LayoutAs(book, BookLayout{}));
  EXPECT_EQ(Layout(book + Dos("  строка\n")),
            LayoutAs(CutMargin(book + Dos("  строка\n"), 2), BookLayout{}));
}

TEST(LayoutOfBooksTest, ParagraphALineKeepsEveryLine) {
  const std::string long_line(250, 'x');
  std::string book = long_line + "\n";
  for (int i = 0; i < 20; ++i) book += "Абзац " + std::to_string(i) + ".\n";
  book +=
      "Строка, что кончается дефисом-\n"
      "строка с пометкой перено^\n"
      "  Строка с отступом\n"
      " Строка с одним пробелом\n"
      "Строка перед пустой\n\n"
      "Строка после пустой\n\n\n"
      "Строка после двух пустых\n"
      "Строка перед страницей 12\n\f"
      "Строка новой страницы\n"
      "Последняя";
  std::string expected = long_line + "\n";
  for (int i = 0; i < 20; ++i) expected += "Абзац " + std::to_string(i) + ".\n";
  expected +=
      "Строка, что кончается дефисом-\n"
      "строка с пометкой перено^\n"
      "Строка с отступом\n"
      "Строка с одним пробелом\n"
      "Строка перед пустой\n"
      "Строка после пустой\n\n"
      "Строка после двух пустых\n"
      "Строка перед страницей\n"
      "Строка новой страницы\n"
      "Последняя\n";
  ASSERT_TRUE(Decide(Dos(book)).paragraph_a_line);
  EXPECT_EQ(Utf8FromCp866(Layout(Dos(book))), expected);
}

// Lines of seven words "слово", 41 bytes: the wrap width of the flush book.
std::string FullLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "слово слово слово слово слово слово слово\n";
  return lines;
}

struct FlushCase {
  const char* what;
  std::string middle;  // after full lines, before more; UTF-8
  std::string shows;   // a part of the output, UTF-8
};

TEST(LayoutOfBooksTest, FlushBooksEndParagraphsAtShortLines) {
  const std::vector<FlushCase> cases = {
      {"a short line that ends a sentence", "Он ушёл.\n", "слово Он ушёл.\nслово слово"},
      {"blanks after it", "слово слово слово слово слово ушёл.   \n", "ушёл.\nслово"},
      {"a closing quote and bracket", "сказал он.\")\n", "он.\")\nслово"},
      {"an exclamation, a question, a colon", "Ах!\nЧто?\nВот:\n", "Ах!\nЧто?\nВот:\nслово"},
      {"a full line that ends a sentence", "слово слово слово слово слово слово ушёл.\n",
       "ушёл. слово"},
      {"a word of the room left", "слово слово слово слово слово.\nперепутать слово слово\n",
       "слово.\nперепутать"},
      {"a word longer than the room",
       "слово слово слово слово слово.\nперепутался слово слово слово слово слово\n",
       "слово. перепутался"},
      {"a reply after a full line",
       "слово слово слово слово слово слово ушёл.\n- Да, - сказал он, - слово слово слово\n",
       "ушёл.\n- Да, - сказал"},
      {"a heading after a paragraph", "Конец.\nГлава первая\n", "Конец.\nГлава первая\nслово"},
      {"a short line without a sentence mark", "слово слово слово слово,\n",
       "слово слово слово слово,\nслово"},
      {"a longer one", "слово слово слово слово слово слово,\n", "слово, слово"},
      {"a word broken at a short line's end", "слово сло-\nво.\n", "сло^во.\nслово"},
      {"a hyphen mark there", "слово сло^\nво.\n", "слово.\nслово"},
  };
  for (const FlushCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string book = Dos(FullLines(12) + c.middle + FullLines(12));
    const BookLayout decided = Decide(book);
    ASSERT_TRUE(decided.flush);
    ASSERT_EQ(decided.wrap_width, 41);
    const std::string out = Utf8FromCp866(Layout(book));
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
  }
}

// Chapters of flush paragraphs, each paragraph full lines and a short last
// one; `apart` between the heading and the text and, with `between`, the
// paragraphs.
std::string Chapters(int chapters, int paragraphs, const std::string& apart,
                     const std::string& between) {
  std::string book;
  for (int chapter = 1; chapter <= chapters; ++chapter) {
    book += apart + "Глава " + std::to_string(chapter) + "\n" + apart;
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
      book += (paragraph > 0 ? between : "") + FullLines(3) + "Он ушёл.\n";
    }
  }
  return book;
}

struct HeadedCase {
  const char* what;
  std::string book;  // UTF-8
  bool flush;
  std::string shows;  // a part of the output, UTF-8
};

// Blank lines around the headings alone leave the paragraphs to the flush
// rule; blank lines between the paragraphs are their mark.
TEST(LayoutOfBooksTest, FlushBooksWithBlankLinesAroundHeadings) {
  const std::vector<HeadedCase> cases = {
      {"blank lines around the headings", Chapters(4, 5, "\n", ""), true,
       "слово Он ушёл.\nслово слово"},
      {"the headings stay lines of their own", Chapters(4, 5, "\n", ""), true,
       "Он ушёл.\nГлава 3\nслово"},
      {"blank lines between the paragraphs too", Chapters(4, 5, "\n", "\n"), false,
       "слово Он ушёл.\nслово слово"},
  };
  for (const HeadedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string book = Dos(c.book);
    EXPECT_EQ(Decide(book).flush, c.flush);
    const std::string out = Utf8FromCp866(Layout(book));
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
  }
}

// --- Books the shared quality tools make -----------------------------------

struct QualityCase {
  const char* book;     // in the shared corpus
  const char* profile;  // of mkbook.py
  double least_f1;      // paragraph starts
  // With a chapter heading of its own put in after every this many of the
  // book's paragraphs, as a book of short chapters has them (0: none).
  int chapter_every = 0;
};

// The corpus book at `from` with a line "Глава N" after every `every`
// paragraphs (non-empty lines), written to `to`.
bool WriteWithChapters(const std::string& from, const std::string& to, int every) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  std::string line;
  int paragraphs = 0;
  int chapters = 0;
  while (std::getline(in, line)) {
    out << line << "\n";
    if (line.find_first_not_of(" \r") == std::string::npos) continue;
    if (++paragraphs % every == 0) out << "Глава " << ++chapters << "\n";
  }
  return static_cast<bool>(out) && chapters > 0;
}

// The whole program, with the built speller where there is one, on corpus
// books made hard-wrapped in each of the three layouts: paragraphs found,
// and the words broken at line ends joined, as score.py counts them.
TEST(LayoutOfBooksTest, QualityToolProfiles) {
#ifdef _WIN32
  GTEST_SKIP() << "the quality tools run on the host";
#else
  const std::string tools = VERNA_SHARED "/tools/quality";
  if (!std::filesystem::exists(tools + "/mkbook.py")) GTEST_SKIP() << tools << " is absent";
  const std::string folder = MakeTempFolder();
  std::vector<std::string> environment;
#ifdef VERNA_REGISTRY_FILE
  if (!WindowsProgramUnderTest()) environment.push_back("VERNA_REGISTRY=" VERNA_REGISTRY_FILE);
#endif
  const QualityCase cases[] = {
      {"08_pushkin_kapitanskaya_dochka.txt", "library-margin", 0.99},
      {"10_kuprin_granatovyi_braslet.txt", "library-margin", 0.99},
      {"08_pushkin_kapitanskaya_dochka.txt", "shallow-margin", 0.99},
      {"10_kuprin_granatovyi_braslet.txt", "shallow-margin", 0.99},
      {"08_pushkin_kapitanskaya_dochka.txt", "flush", 0.97},
      {"10_kuprin_granatovyi_braslet.txt", "flush", 0.97},
      // Flush, blank lines around the headings alone, and short chapters:
      // the flush rule still finds the paragraphs.
      {"08_pushkin_kapitanskaya_dochka.txt", "flush-headed", 0.97},
      {"10_kuprin_granatovyi_braslet.txt", "flush-headed", 0.97, 12},
      // An OCR export: "¬" at every syllable break, a form feed a page.
      {"14_gorky_mat.txt", "ocr-export", 0.95},
  };
  for (const QualityCase& c : cases) {
    const std::string stem = std::string(c.book).substr(0, 2) + "-" + c.profile +
                             (c.chapter_every > 0 ? "-chapters" : "");
    SCOPED_TRACE(stem);
    std::string source = VERNA_SHARED "/corpus/" + std::string(c.book);
    if (c.chapter_every > 0) {
      const std::string chaptered = folder + "/" + stem + ".source.txt";
      ASSERT_TRUE(WriteWithChapters(source, chaptered, c.chapter_every));
      source = chaptered;
    }
    const ChildResult made = RunProgram(
        "/usr/bin/python3", {tools + "/mkbook.py", source,
                             "--profile", c.profile, "--max-bytes", "120000", "--out", folder,
                             "--name", stem},
        folder);
    if (made.exit_status != 0) GTEST_SKIP() << "mkbook.py cannot run here: " << made.output;
    const ChildResult run =
        RunProgram(ProgramUnderTest(), {stem + ".txt"}, folder, "", environment);
    ASSERT_EQ(run.exit_status, 0);
    const ChildResult scored =
        RunProgram("/usr/bin/python3", {tools + "/score.py", stem + ".truth.json", stem + ".out",
                                        "--encoding", "cp866", "--json-only"},
                   folder);
    ASSERT_EQ(scored.exit_status, 0) << scored.output;
    const double f1 = JsonNumberAfter(scored.output, "paragraphs", "f1");
    const double syllable_breaks = JsonNumberAfter(scored.output, "syllable", "total");
    const double joined = JsonNumberAfter(scored.output, "syllable", "ok");
    EXPECT_GE(f1, c.least_f1);
    ASSERT_GT(syllable_breaks, 100);
    EXPECT_GE(joined / syllable_breaks, 0.995);
    std::cout << stem << ": paragraph F1 " << f1 << ", syllable breaks joined " << joined << " of "
              << syllable_breaks << "\n";
  }
  std::filesystem::remove_all(folder);
#endif
}

}  // namespace
