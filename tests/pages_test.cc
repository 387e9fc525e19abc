#include "passes/layout/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "charset/cp866.h"
#include "passes/layout/layout.h"
#include "passes/layout/layout_decision.h"
#include "tests/test_support.h"
#include "text/working_texts.h"

namespace {

std::string Drop(std::string text) {
  const int64_t length = DropPageNumbers(reinterpret_cast<uint8_t*>(&text[0]),
                                         static_cast<int64_t>(text.size()));
  return text.substr(0, static_cast<std::size_t>(length));
}

WorkingTexts texts;

// The whole layout pass over a cp866 text given in UTF-8, read back in UTF-8.
std::string Layout(const std::string& utf8) {
  LoadSourceText(texts, Cp866FromUtf8(utf8));
  NormalizeLayout(texts);
  FinishPass(texts);
  return Utf8FromCp866(SourceString(texts));
}

TEST(PagesTest, PageNumberLinesFoundAcrossTheBook) {
  const struct {
    const char* name;
    std::string input;
    std::string expected;
  } kCases[] = {
      {"at the foot, with the blank line above", "a\n\n  7\n\fb\n8\n\fc\n 9\n", "a\n\fb\n\fc\n"},
      {"at the top", "7\na\n\f  8\nb\n\f9\nc", "a\n\fb\n\fc"},
      {"between dashes", "a\n- 12 -\n\fb\n-13-\n\fc\n", "a\n\fb\n\fc\n"},
      {"Roman", "a\nxi\n\fb\nXII\n\f", "a\n\fb\n\f"},
      {"no line feed before the form feed", "a\n1\fb\n2\f", "a\n\fb\n\f"},
      {"on too few pages: kept", "a\n\fb\n12\n\fc\n\fd\n\fe\n", "a\n\fb\n12\n\fc\n\fd\n\fe\n"},
      {"no form feed: kept", "a\n1\nb\n2\n", "a\n1\nb\n2\n"},
      {"a word or a longer number: kept", "a\n1812 год\n\fb\n1234567\n\f",
       "a\n1812 год\n\fb\n1234567\n\f"},
      {"a number between lines: kept", "a\n1\nb\n\fc\n2\nd\n\f", "a\n1\nb\n\fc\n2\nd\n\f"},
      {"heads with the number on their line, alternating",
       "T\n\fA  Book    2\nb\n\f    Part one   3\ng\n\f4   A  Book\nd\n\fPart one  5\ne\n",
       "T\n\fb\n\fg\n\fd\n\fe\n"},
      {"heads and numbers on lines of their own",
       "2\n\nA Book\nb\n\fPart one\n\n3\ng\n\f4\nA Book\nd\n\fPart one\n5\ne\n",
       "b\n\fg\n\fd\n\fe\n"},
      {"a head on one page only: kept", "a\n\fOnce   2\nb\n\fc\n",
       "a\n\fOnce   2\nb\n\fc\n"},
      {"a chapter's head seen once, its number in step with the repeated heads'",
       "T\n\f2  Book\nq1\n\fPart   3\nq2\n\f4  Book\nq3\n\fPart   5\nq4\n\f6  Book\nq5\n"
       "\fPart   7\nq6\n\f8  Book\nq7\n\fChapter   9\nq8\n\f10  Book\nq9\n",
       "T\n\fq1\n\fq2\n\fq3\n\fq4\n\fq5\n\fq6\n\fq7\n\fq8\n\fq9\n"},
      {"a head that is the chapter's heading on its first page, where it has no number",
       "Part\nq1\n\f2  Book\nq2\n\fPart   3\nq3\n\f4  Book\nq4\n\fPart   5\nq5\n",
       "Part\nq1\n\fq2\n\fq3\n\fq4\n\fq5\n"},
      {"a head over a chapter's Roman number, which stays",
       "T\n\f2  Book\nq1\n\f3  Book\nXII\nq2\n\f4  Book\nq3\n",
       "T\n\fq1\n\fXII\nq2\n\fq3\n"},
      {"one seen once whose number is out of step: kept",
       "T\n\f2  Book\nq1\n\fPart   3\nq2\n\f4  Book\nq3\n\fPart   5\nq4\n\f6  Book\nq5\n"
       "\fPart   7\nq6\n\f8  Book\nq7\n\fYear   1812\nq8\n",
       "T\n\fq1\n\fq2\n\fq3\n\fq4\n\fq5\n\fq6\n\fq7\n\fYear   1812\nq8\n"},
      {"a number one blank from the text: kept", "1 a\nq2\n\f1 a\nq3\n", "1 a\nq2\n\f1 a\nq3\n"},
      // Heads told by their text coming back at the top or the foot of
      // three pages or more, with other text beside them.
      {"the book's title alone at every top",
       "Книга\nq1\n7\n\fКнига\nq2\n8\n\fКнига\nq3\n9\n", "q1\n\fq2\n\fq3\n"},
      {"the chapter's title and the number at the foot, one blank apart",
       "q1\nГлава первая 7\n\fq2\nГлава первая 8\n\fq3\n9 Глава первая\n", "q1\n\fq2\n\fq3\n"},
      {"the chapter's title over the number at the foot",
       "q1\nГлава первая\n7\n\fq2\nГлава первая\n8\n\fq3\nГлава первая\n9\n",
       "q1\n\fq2\n\fq3\n"},
      {"the author on even pages, the title on odd ones, centred apart",
       "Автор\nq1\n\f  Книга   стихов\nq2\n\fАвтор\nq3\n\fКнига стихов\nq4\n\f Автор\nq5\n"
       "\fКнига стихов\nq6\n",
       "q1\n\fq2\n\fq3\n\fq4\n\fq5\n\fq6\n"},
      {"a line on two tops only: kept", "Да\nраз\n\fДа\nдва\n\fтри\n", "Да\nраз\n\fДа\nдва\n\fтри\n"},
      {"a sentence at three tops: kept", "- Да.\nq1\n\f- Да.\nq2\n\f- Да.\nq3\n",
       "- Да.\nq1\n\f- Да.\nq2\n\f- Да.\nq3\n"},
      {"pages that repeat more than a line: kept", "Да\nq\n\fДа\nq\n\fДа\nq\n",
       "Да\nq\n\fДа\nq\n\fДа\nq\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drop(c.input), c.expected);
  }
}

// Through the layout pass: a page goes on with the paragraph the page
// before left open, and a word broken at a page's last line meets its rest
// at the mark, for dehyphenation to decide.
TEST(PagesTest, TextGoesOnAcrossThePage) {
  const struct {
    const char* name;
    std::string input;
    std::string expected;
  } kCases[] = {
      {"number between dashes at the foot",
       "    Первая строка\nвторая строка\n\n- 1 -\n\fтретья строка\n\n- 2 -\n\f",
       "Первая строка вторая строка третья строка\n"},
      {"word across a page, number at the top",
       "1\n    Он снял одну пер-\n\f2\nчатку и сел.\n\f3\n    Дальше.\n",
       "Он снял одну пер^чатку и сел.\nДальше.\n"},
      {"word across a page and a new paragraph: the book's hyphen",
       "1\n    Он снял одну пер-\n\f2\n    чатку и сел.\n\f3\n    Дальше.\n",
       "Он снял одну пер-\nчатку и сел.\nДальше.\n"},
      {"number glued to a word broken at the foot",
       "    Там, говорят,\nвсегда проез20\n\fжающие стоят.\n\n21\n\fДальше.\n",
       "Там, говорят, всегда проез^жающие стоят. Дальше.\n"},
      {"a sentence over pages with the book's title at their tops",
       "Книга\n    Он снял одну\n1\n\fКнига\nперчатку и сел.\n2\n\fКнига\n    Дальше.\n3\n",
       "Он снял одну перчатку и сел.\nДальше.\n"},
      {"a page that starts a paragraph",
       "    Конец абзаца.\n- 1 -\n\f    Новый абзац\nидёт.\n- 2 -\n\f",
       "Конец абзаца.\nНовый абзац идёт.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Layout(c.input), c.expected);
  }
}

// A book as pdftotext's default mode gives it: no indent, no blank line,
// lines of a proportional font measured by their glyphs, and pages that
// end in form feeds. A paragraph whose last line came out full ends where
// the next line falls short of the width by an indent, and a paragraph
// that ends with its page stays ended.
TEST(PagesTest, ParagraphsOfAPdfFilesTextWithoutIndents) {
  const std::string full = "шла мама домой и пела песню про старую лодку у моря";
  const std::string last_full = "шла мама домой и пела песню про старую лодку, вот.";
  const std::string first = "Мама шла домой и пела песню про лодку у моря";
  std::string book;
  for (int paragraph = 0; paragraph < 6; ++paragraph) {
    book += first + "\n" + full + "\n" + full + "\n" + full + "\n" + last_full + "\n";
    if (paragraph % 2 == 1) book += "\f";
  }
  const std::string paged = Cp866FromUtf8(book);
  EXPECT_GT(DecideBookLayout(reinterpret_cast<const uint8_t*>(paged.data()),
                             static_cast<int64_t>(paged.size()))
                .glyph_width,
            0);
  std::string unpaged = paged;
  unpaged.erase(std::remove(unpaged.begin(), unpaged.end(), '\f'), unpaged.end());
  EXPECT_EQ(DecideBookLayout(reinterpret_cast<const uint8_t*>(unpaged.data()),
                             static_cast<int64_t>(unpaged.size()))
                .glyph_width,
            0);
  const std::string paragraph =
      first + " " + full + " " + full + " " + full + " " + last_full + "\n";
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += paragraph;
  EXPECT_EQ(Layout(book), expected);
}

// A sentence's end at a full line of a typeset book, before a line as short
// as a paragraph's first: the widths say a paragraph starts, the words may
// say it goes on.
TEST(PagesTest, WordsDecideASentencesEndAtAFullLine) {
  const std::string full = "шла мама домой и пела песню про старую лодку у моря";
  const std::string first = "Мама шла домой и пела песню про лодку у моря";
  const std::string then = "Шла мама домой и пела песню про старую лодку у моря";
  struct Case {
    const char* line_end;
    const char* next_line;
    bool goes_on;
    bool next_line_ends = false;
  };
  const Case kCases[] = {
      {".", "Мама шла домой и пела песню про лодку у моря", false},
      {".", "- Мама шла домой и пела песню про лодку у моря", false},
      {"?", "- спросила мама и пела песню про лодку у моря", true},
      {"!\"", "и спросила мама, и пела песню про лодку у моря", true},
      {":", "Мама шла домой и пела песню про лодку у моря", true},
      // A short line: the paragraph's last, or a line of its own.
      {".", "Мама шла домой.", true, true},
      {".", "Мама шла домой", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.next_line);
    const std::string ending = full + c.line_end;
    std::string book;
    for (int page = 0; page < 4; ++page) {
      book += first + "\n" + full + "\n" + ending + "\n" + c.next_line + "\n" + then + "\n" + full + ".\n\f";
    }
    const std::string paragraph = first + " " + full + " " + ending + (c.goes_on ? " " : "\n") +
                                  c.next_line + (c.next_line_ends ? "\n" : " ") + then + " " +
                                  full + ".\n";
    std::string expected;
    for (int page = 0; page < 4; ++page) expected += paragraph;
    EXPECT_EQ(Layout(book), expected);
  }
}

// A corpus book typeset with TeX and taken back with pdftotext, in both
// styles and both modes: no page number or running head left, and the
// words and paragraphs that a page's end cut go on. Needs TeX and poppler.
TEST(PagesTest, BooksFromPdfFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "the quality tools run on the host";
#else
  const std::string tools = VERNA_SHARED "/tools/quality";
  const std::string book = VERNA_SHARED "/corpus/14_gorky_mat.txt";
  if (!std::filesystem::exists(tools + "/pdfbook.py") || !std::filesystem::exists(book) ||
      !std::filesystem::exists("/usr/bin/pdflatex") || !std::filesystem::exists("/usr/bin/pdftotext")) {
    GTEST_SKIP() << "no TeX, poppler, quality tools or corpus here";
  }
  const std::string folder = MakeTempFolder();
  for (const char* style : {"plain", "heads"}) {
    for (const char* mode : {"raw", "layout"}) {
      const std::string stem = std::string(style) + "-" + mode;
      SCOPED_TRACE(stem);
      const ChildResult made = RunProgram(
          "/usr/bin/python3", {tools + "/pdfbook.py", book, "--style", style, "--mode", mode,
                               "--max-bytes", "100000", "--out", folder, "--name", stem},
          folder);
      if (made.exit_status != 0) GTEST_SKIP() << "pdfbook.py cannot run here: " << made.output;
      const ChildResult run = RunProgram(ProgramUnderTest(), {stem + ".txt"}, folder);
      ASSERT_EQ(run.exit_status, 0);
      const ChildResult checked = RunProgram(
          "/usr/bin/python3",
          {tools + "/pdfbook.py", "check", stem + ".truth.json", stem + ".out", "--encoding", "cp866"},
          folder);
      ASSERT_EQ(checked.exit_status, 0) << checked.output;
      const std::string& json = checked.output;
      EXPECT_EQ(JsonNumberAfter(json, "footers", "numbers_left"), 0);
      EXPECT_EQ(JsonNumberAfter(json, "footers", "glued_left"), 0);
      const double heads = JsonNumberAfter(json, "running_heads", "total");
      EXPECT_LE(JsonNumberAfter(json, "running_heads", "texts_left"), heads / 50);
      EXPECT_LE(JsonNumberAfter(json, "running_heads", "numbers_left"), heads / 50);
      const double breaks = JsonNumberAfter(json, "page_breaks", "total");
      EXPECT_GE(JsonNumberAfter(json, "page_breaks", "ok"), 0.95 * breaks);
      const double split = JsonNumberAfter(json, "page_split_words", "total");
      EXPECT_GE(JsonNumberAfter(json, "page_split_words", "ok"), 0.9 * split);
      // Paragraphs: `-layout` keeps the indents; the default mode leaves the
      // flush rule only, which loses a paragraph whose last line is full.
      const ChildResult scored = RunProgram(
          "/usr/bin/python3",
          {tools + "/score.py", stem + ".truth.json", stem + ".out", "--encoding", "cp866",
           "--json-only"},
          folder);
      ASSERT_EQ(scored.exit_status, 0) << scored.output;
      const bool laid_out = std::string(mode) == "layout";
      EXPECT_GE(JsonNumberAfter(scored.output, "paragraphs", "f1"), laid_out ? 0.99 : 0.9);
      EXPECT_GE(JsonNumberAfter(scored.output, "words", "accuracy"), laid_out ? 0.998 : 0.995);
      std::cout << stem << ": " << json << "\n" << scored.output << "\n";
    }
  }
  std::filesystem::remove_all(folder);
#endif
}

}  // namespace
