#include "passes/clean_book.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// Each step alone on a cp866 text: its announcement, and the text it leaves
// in the source for the next, finished as its row says.
TEST(CleanBookTest, EachStepAnnouncesAndEndsAsItsRowSays) {
  const struct {
    const char* name;
    BookStep step;
    std::string source;   // UTF-8
    std::string console;  // UTF-8
    std::string result;   // UTF-8
  } cases[] = {
      {"the code page's text is left as read", BookStep::kCodePage, "Да  \r\n\n\n",
       "\nПроверка кодировки... [DOS]...", "Да  \n\n\n"},
      {"layout's text is trimmed", BookStep::kLayout, "Да\n\n\n\n",
       "\nУдаление форматирования пробелами...", "Да\n"},
      {"dehyphenation's text is trimmed", BookStep::kDehyphenation, "Да  \n\n\n",
       "\nУдаление переносов слов...", "Да\n"},
      {"cleanup's text is trimmed, its headings set apart", BookStep::kCleanup,
       "Да\nГлава 1\nНет\n\n\n", "\nУдаление мусора и корректировка знаков препинания...",
       "Да\n\n\nГлава 1\nНет\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, Dos(c.source));
    // A step starts from the source's start, whatever the last one left.
    texts.Cursor = 1;
    texts.TargetLength = 2;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(RunBookStep(c.step, texts, BookHelpers{}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Dos(c.console));
    EXPECT_EQ(SourceString(texts), Dos(c.result));
    EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  }
}

// The whole book: the steps announced in their order, and the cleaned text
// in the source for the save.
TEST(CleanBookTest, StepsInTheirOrder) {
  WorkingTexts texts;
  LoadSourceText(texts, Cp1251FromUtf8("Глава 1\r\n\r\n  Жили-были дед\r\nи баба.\r\n\r\n\r\n"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CleanBook(texts, BookHelpers{}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            Dos("\nПроверка кодировки... [WIN]...\nСмена кодировки на DOS..."
                "\nУдаление форматирования пробелами...\nУдаление переносов слов..."
                "\nУдаление мусора и корректировка знаков препинания..."));
  EXPECT_EQ(SourceString(texts), Dos("Глава 1\n\nЖили-были дед и баба.\n"));
  EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
}

// The book's own marks are noted for the UTF-8 outputs only; a book made
// for the cp866 .out has none, and the same cleaned text.
TEST(CleanBookTest, MarksNotedOnlyForTypography) {
  const std::string book =
      Cp1251FromUtf8("Глава 1\r\n\r\n  Жили-были дед\r\nи баба.\r\n\r\n  «Жили» — дед\r\nи баба…\r\n");
  for (const bool typography : {true, false}) {
    SCOPED_TRACE(typography);
    WorkingTexts texts;
    LoadSourceText(texts, book);
    BookHelpers helpers;
    helpers.typography = typography;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CleanBook(texts, helpers));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(MarkCount(texts.Marks), typography ? 4u : 0u);
    EXPECT_EQ(SourceString(texts),
              Dos("Глава 1\n\nЖили-были дед и баба.\n\n\"Жили\" - дед и баба...\n"));
  }
}

}  // namespace
