// A book's steps in their order: the one place that says what runs when.
//
// Every step keeps one contract. It is announced on the console, reads the
// source from Cursor 0 and writes the target from TargetLength 0; then its
// text is finished as its row says (trimmed or as written) and becomes the
// source of the next step, NUL-terminated. No step ends itself: RunBookStep
// does all of it, so after the last step the cleaned text is the source,
// ready for the save, with the book's record beside it (text/book_record.h)
// saying what the steps decided about its lines.
#ifndef VERNA_PASSES_CLEAN_BOOK_H_
#define VERNA_PASSES_CLEAN_BOOK_H_

#include "passes/cleanup/cleanup.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "text/working_texts.h"

class SpellEngine;

enum class BookStep { kCodePage, kLayout, kDehyphenation, kCleanup };
inline constexpr int kBookStepCount = 4;

// What the steps are run with besides the texts.
struct BookHelpers {
  SpellEngine* speller = nullptr;  // null when it did not pass its self-test
  // Answers dehyphenation's questions; none: they go unanswered and join,
  // as at the end of the input.
  Asker* asker = nullptr;
  BookSearch book_search = BookSearch::kIndexed;
  Questions questions = Questions::kEvery;  // /few: kPlausible
  // The cleanup's line buffers, made once for the run; none: the cleanup
  // makes its own for the book.
  CleanupLines* cleanup_lines = nullptr;
  // Whether a UTF-8 output (/utf8, an e-book) is made, which needs the
  // book's own typographic marks noted: a cp866 .out never reads them.
  bool typography = true;
};

// How a step's text is finished before it becomes the source.
enum class StepEnd {
  kAsWritten,
  kTrimmed,  // TrimTarget: no trailing blank lines or spaces, one line feed
};

struct BookStepRow {
  BookStep step;
  const char* announcement;  // cp866, printed as the step starts
  void (*run)(WorkingTexts& texts, const BookHelpers& helpers);
  StepEnd end;
};

// The steps a loaded book goes through, in order (clean_book.cc).
extern const BookStepRow kBookSteps[kBookStepCount];

// One step over the texts, with its announcement and its end. False when
// memory ran out (MemoryExhausted).
bool RunBookStep(BookStep step, WorkingTexts& texts, const BookHelpers& helpers);

// Every step of kBookSteps over the loaded source, until one runs out of
// memory (false) or the run is asked to stop (each pass ends early then).
bool CleanBook(WorkingTexts& texts, const BookHelpers& helpers);

// The steps from `first` on, over a source that is already as the step
// before it leaves it: a book read by its pages comes laid out, and takes
// dehyphenation and the cleanup alone.
bool CleanBookFrom(BookStep first, WorkingTexts& texts, const BookHelpers& helpers);

#endif  // VERNA_PASSES_CLEAN_BOOK_H_
