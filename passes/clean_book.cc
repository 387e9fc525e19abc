#include "passes/clean_book.h"

#include "charset/cp866.h"
#include "dialogue/hyphen_question.h"
#include "passes/cleanup.h"
#include "passes/codepage.h"
#include "passes/layout.h"
#include "platform/console.h"

namespace {

constexpr auto kLayoutMessage = Cp866("\nУдаление форматирования пробелами...");
constexpr auto kHyphenationMessage = Cp866("\nУдаление переносов слов...");

}  // namespace

bool RunBookStep(BookStep step, WorkingTexts& texts, const BookHelpers& helpers) {
  switch (step) {
    case BookStep::kCodePage:
      RunCodePageStep(texts);
      break;
    case BookStep::kLayout:
      ConsoleWrite(kLayoutMessage);
      texts.Cursor = texts.TargetLength = 0;
      NormalizeLayout(texts);
      FinishPass(texts);
      break;
    case BookStep::kDehyphenation: {
      ConsoleWrite(kHyphenationMessage);
      texts.Cursor = texts.TargetLength = 0;
      NoAnswers none;
      RemoveHyphenation(texts, helpers.speller, helpers.asker != nullptr ? *helpers.asker : none,
                        helpers.book_search, helpers.questions);
      FinishPass(texts);
      break;
    }
    case BookStep::kCleanup:
      CleanText(texts);
      break;
  }
  return !texts.MemoryExhausted;
}

bool CleanBook(WorkingTexts& texts, const BookHelpers& helpers) {
  for (const BookStep step : kBookSteps) {
    if (!RunBookStep(step, texts, helpers)) return false;
  }
  return true;
}
