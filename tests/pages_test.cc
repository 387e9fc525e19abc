#include "passes/pages.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp866.h"
#include "passes/layout.h"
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
      {"at the foot", "a\n\n  7\n\fb\n8\n\fc\n 9\n", "a\n\n\fb\n\fc\n"},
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
      {"a number one blank from the text: kept", "1 a\nb\n\f1 a\nc\n", "1 a\nb\n\f1 a\nc\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drop(c.input), c.expected);
  }
}

// Through the layout pass: a page goes on with the paragraph the page
// before left open, and a word broken at a page's last line meets its rest.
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
       "Он снял одну перчатку и сел.\nДальше.\n"},
      {"number glued to a word broken at the foot",
       "    Там, говорят,\nвсегда проез20\n\fжающие стоят.\n\n21\n\fДальше.\n",
       "Там, говорят, всегда проезжающие стоят. Дальше.\n"},
      {"a page that starts a paragraph",
       "    Конец абзаца.\n- 1 -\n\f    Новый абзац\nидёт.\n- 2 -\n\f",
       "Конец абзаца.\nНовый абзац идёт.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Layout(c.input), c.expected);
  }
}

}  // namespace
