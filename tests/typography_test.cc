#include "text/typography.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "passes/input/typographic_marks.h"
#include "tests/test_support.h"
#include "text/utf8_output.h"

namespace {

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The cleaned line (UTF-8 here, cp866 to the module) as a writer renders
// it, the marks noted from `book` (UTF-8; empty: typed on a keyboard).
std::string Rendered(const std::string& cleaned, const std::string& book, bool ebook) {
  const std::string text = Cp866FromUtf8(cleaned);
  SourceMarks marks;
  NoteTypographicMarks(reinterpret_cast<const uint8_t*>(book.data()),
                       static_cast<int64_t>(book.size()), TextEncoding::kUtf8, marks);
  BookRecord record;
  Typography typography;
  EXPECT_TRUE(MakeTypography(reinterpret_cast<const uint8_t*>(text.data()), text.size(), record,
                             marks, ebook, &typography));
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint8_t form = 0;
    if (next < typography.count && typography.changes[next].offset == i) {
      form = typography.changes[next++].form;
    }
    if (form == 0) {
      // The section sign travels as the control byte of its DOS picture.
      out += text[i] == 0x15 ? "§" : Utf8FromCp866(text.substr(i, 1));
    } else if (SignOfForm(form, ebook) != 0) {
      out += Utf8Of(SignOfForm(form, ebook));
    }
  }
  return out;
}

struct Case {
  const char* name;
  const char* cleaned;
  const char* book;  // "": typed on a keyboard
  const char* text;  // in the /utf8 text
};

TEST(TypographyTest, LinesInUtf8) {
  const Case cases[] = {
      {"nesting", "\"Он сказал: \"нет\".\"\n", "", "«Он сказал: „нет“.»\n"},
      {"a quote opens and ends the paragraph", "\"Да\"\n", "", "«Да»\n"},
      {"a reply", "- Да, - сказал он. - Иду...\n", "", "— Да, — сказал он. — Иду…\n"},
      {"ranges", "В 1941-1945, в XV-XVI веке, при -5 градусах\n", "",
       "В 1941–1945, в XV–XVI веке, при -5 градусах\n"},
      {"hyphens inside words", "кто-то из-за Ростов-на-Дону, северо- и юго-запад\n", "",
       "кто-то из-за Ростов-на-Дону, северо- и юго-запад\n"},
      {"a quote after a bracket", "(см. \"Мать\"), и \"Он\".\n", "", "(см. «Мать»), и «Он».\n"},
      {"unpaired quotes stay", "рост 6\" и вес, а\" б\n", "", "рост 6\" и вес, а\" б\n"},
      {"?.. and !.. as printed", "Что?.. Ну!.. Так...\n", "", "Что?.. Ну!.. Так…\n"},
      {"a quotation over two paragraphs", "\"Первый.\n\"Второй.\"\n", "", "«Первый.\n«Второй.»\n"},
      {"the book's own marks, its straight quote kept", "Он сказал \"да\" и \"нет\" - так...\n",
       "Он сказал «да» и \"нет\" — так…", "Он сказал «да» и \"нет\" — так…\n"},
      {"the book's „ “ and its en dash", "\"Он: \"нет\"\" - 1941-1945\n",
       "«Он: „нет“» – 1941–1945", "«Он: „нет“» – 1941–1945\n"},
      {"the book's ellipsis after ? as the cleanup shortened it", "Что?.. Да\n", "Что?… Да",
       "Что?… Да\n"},
      {"a typeset book's typed marks stay", "Он - \"да\"\n", "Она «нет» — так…", "Он - \"да\"\n"},
      {"the book's no-break space beside a space", "качели.\xC2\xA0 - Третий\n", "",
       "качели. — Третий\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rendered(c.cleaned, c.book, false), c.text);
  }
}

// The e-books keep words together where a printed book does.
TEST(TypographyTest, NoBreakSpacesInEbooks) {
  const struct {
    const char* cleaned;
    const char* ebook;
  } cases[] = {
      {"А. С. Пушкин - поэт\n", "А.\u00A0С.\u00A0Пушкин\u00A0— поэт\n"},
      {"- Да\n", "—\u00A0Да\n"},
      {"№ 5 и \x15 3\n", "№\u00A05 и §\u00A03\n"},
      {"и т.д. и т. е. так\n", "и\u00A0т.д. и т.\u00A0е. так\n"},
      {"качели.\xC2\xA0 - Третий\n", "качели.\u00A0— Третий\n"},
      {"в пункте. Да\n", "в пункте. Да\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cleaned);
    EXPECT_EQ(Rendered(c.cleaned, "", true), c.ebook);
  }
}

// Lines of verse are one unit for the quotes: an outer quote opened on
// one line closes on the next; an inner one left open on an earlier line
// goes back to the plain quote when the unit ends.
TEST(TypographyTest, QuotesAcrossLinesOfVerse) {
  const struct {
    const char* cleaned;
    const char* text;
  } cases[] = {
      {"\"Я помню\nчудное мгновенье\"\nДа\n", "«Я помню\nчудное мгновенье»\nДа\n"},
      {"\"Он сказал: \"нет\nи так\nДа\n", "«Он сказал: \"нет\nи так\nДа\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cleaned);
    const std::string text = Cp866FromUtf8(c.cleaned);
    BookRecord record;
    for (int64_t line = 0; line < 2; ++line) {
      LineRecord entry;
      entry.line = line;
      entry.role = LineRole::kVerse;
      ASSERT_TRUE(AddLineRecord(record, entry));
    }
    SourceMarks marks;
    Typography typography;
    ASSERT_TRUE(MakeTypography(reinterpret_cast<const uint8_t*>(text.data()), text.size(), record,
                               marks, false, &typography));
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      uint8_t form = 0;
      if (next < typography.count && typography.changes[next].offset == i) {
        form = typography.changes[next++].form;
      }
      out += form == 0 ? Utf8FromCp866(text.substr(i, 1)) : Utf8Of(SignOfForm(form, false));
    }
    EXPECT_EQ(out, c.text);
  }
}

// The whole program: a dash typed after a comma is spaced in the .out and
// a dash in the UTF-8 text.
TEST(TypographyProgramTest, DashAfterAComma) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.txt", Cp1251FromUtf8("   Он сказал,-нет. Да!-Нет.\r\n"));
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"book.txt"}, folder).exit_status, 0);
  EXPECT_EQ(ReadFileBytes(folder + "/book.out"), Cp866FromUtf8("Он сказал, - нет. Да! - Нет.\r\n"));
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"/utf8", "book.txt"}, folder).exit_status, 0);
  EXPECT_EQ(ReadFileBytes(folder + "/book.out"), "Он сказал, — нет. Да! — Нет.\r\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
