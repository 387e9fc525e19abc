/*
 * Takes a book through the rows of kBookSteps, each turning the source text into a target that the
 * next one reads. CleanBook enters at the first row and CleanBookFrom at a chosen one, and both
 * leave the work around each step to RunBookStep. A step returns nothing itself: it reports a lack
 * of memory through texts.MemoryExhausted, which ends the loop.
 */
#include "passes/clean_book.h"

#include <cstring>

#include "charset/cp866.h"
#include "dialogue/hyphen_question.h"
#include "passes/input/codepage.h"
#include "passes/input/typographic_marks.h"
#include "passes/layout/layout.h"
#include "platform/console.h"

namespace {

// These objects last for the whole run, since the table below keeps pointers to their text.
constexpr auto kCodePageMessage = Cp866("\nПроверка кодировки...");
constexpr auto kLayoutMessage = Cp866("\nУдаление форматирования пробелами...");
constexpr auto kHyphenationMessage = Cp866("\nУдаление переносов слов...");
constexpr auto kCleanupMessage = Cp866("\nУдаление мусора и корректировка знаков препинания...");

// The book's own typographic marks are noted from its loaded bytes, still
// the source while the step writes the target, when an output needs them.
void CodePageStep(WorkingTexts& texts, const BookHelpers& helpers) {
  const TextEncoding encoding = ConvertCodePage(texts);
  // Cleared even when no marks are wanted, so that none from earlier use of the texts remain.
  ClearMarks(texts.Marks);
  if (helpers.typography) {
    NoteTypographicMarks(texts.SourceText, texts.SourceLength, encoding, texts.Marks);
  }
}

void LayoutStep(WorkingTexts& texts, const BookHelpers&) {
  NormalizeLayout(texts);
}

void DehyphenationStep(WorkingTexts& texts, const BookHelpers& helpers) {
  // Stands in for a missing asker; it is passed by reference and has to live until the call
  // returns.
  NoAnswers none;
  RemoveHyphenation(texts, helpers.speller, helpers.asker != nullptr ? *helpers.asker : none,
                    helpers.book_search, helpers.questions);
}

// Headings are found among the cleaned lines, one at a time, and set apart
// as each is appended.
void CleanupAndHeadingsStep(WorkingTexts& texts, const BookHelpers& helpers) {
  if (helpers.cleanup_lines != nullptr) {
    CleanText(texts, *helpers.cleanup_lines);
    return;
  }
  CleanupLines lines;
  // On failure CleanText is not called, and the flag makes RunBookStep return false.
  if (!AllocateCleanupLines(lines)) {
    texts.MemoryExhausted = true;
    return;
  }
  CleanText(texts, lines);
}

// RunBookStep uses a step's number as its row index, so a misplaced row would run the wrong step.
// Were kLayout (1) in row 0, this would give false and the build would stop.
constexpr bool RowsInOrder(const BookStepRow* rows) {
  for (int i = 0; i < kBookStepCount; ++i) {
    if (static_cast<int>(rows[i].step) != i) return false;
  }
  return true;
}

}  // namespace

constexpr BookStepRow kBookSteps[kBookStepCount] = {
    {BookStep::kCodePage, kCodePageMessage.text, CodePageStep, StepEnd::kAsWritten},
    {BookStep::kLayout, kLayoutMessage.text, LayoutStep, StepEnd::kTrimmed},
    {BookStep::kDehyphenation, kHyphenationMessage.text, DehyphenationStep, StepEnd::kTrimmed},
    {BookStep::kCleanup, kCleanupMessage.text, CleanupAndHeadingsStep, StepEnd::kTrimmed},
};
static_assert(RowsInOrder(kBookSteps), "a row for each BookStep, in its order");

bool RunBookStep(BookStep step, WorkingTexts& texts, const BookHelpers& helpers) {
  const BookStepRow& row = kBookSteps[static_cast<int>(step)];
  ConsoleWrite(row.announcement, std::strlen(row.announcement));
  // The step before leaves its own positions here, and each pass counts on starting from zero.
  texts.Cursor = texts.TargetLength = 0;
  row.run(texts, helpers);
  // Trimming works on the target, so it has to come before the target becomes the source.
  if (row.end == StepEnd::kTrimmed) TrimTarget(texts);
  TargetBecomesSource(texts);
  // The flag is read after the texts have changed places, so they have done so on failure too.
  return !texts.MemoryExhausted;
}

bool CleanBook(WorkingTexts& texts, const BookHelpers& helpers) {
  return CleanBookFrom(BookStep::kCodePage, texts, helpers);
}

// Starting from kDehyphenation (2) runs steps 2 and 3; after a failed step no later one is
// started.
bool CleanBookFrom(BookStep first, WorkingTexts& texts, const BookHelpers& helpers) {
  for (int step = static_cast<int>(first); step < kBookStepCount; ++step) {
    if (!RunBookStep(static_cast<BookStep>(step), texts, helpers)) return false;
  }
  return true;
}
