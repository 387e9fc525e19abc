// A book's steps in their order: the one place that says what runs when.
#ifndef VERNA_PASSES_CLEAN_BOOK_H_
#define VERNA_PASSES_CLEAN_BOOK_H_

#include "passes/dehyphenation.h"
#include "text/working_texts.h"

class SpellEngine;

enum class BookStep { kCodePage, kLayout, kDehyphenation, kCleanup };

// The steps a loaded book goes through, in order. The cleaned text is then
// the target, for the save.
inline constexpr BookStep kBookSteps[] = {BookStep::kCodePage, BookStep::kLayout,
                                          BookStep::kDehyphenation, BookStep::kCleanup};

// What the steps are run with besides the texts.
struct BookHelpers {
  SpellEngine* speller = nullptr;  // null when it did not pass its self-test
  // Answers dehyphenation's questions; none: they go unanswered and join,
  // as at the end of the input.
  Asker* asker = nullptr;
  BookSearch book_search = BookSearch::kIndexed;
  Questions questions = Questions::kEvery;  // /few: kPlausible
};

// One step over the texts, with its announcement and its end: the layout
// and dehyphenation passes start from Cursor and TargetLength at 0 and end
// with FinishPass. False when memory ran out (MemoryExhausted).
bool RunBookStep(BookStep step, WorkingTexts& texts, const BookHelpers& helpers);

// Every step of kBookSteps over the loaded source, until one runs out of
// memory (false) or the run is asked to stop (each pass ends early then).
bool CleanBook(WorkingTexts& texts, const BookHelpers& helpers);

#endif  // VERNA_PASSES_CLEAN_BOOK_H_
