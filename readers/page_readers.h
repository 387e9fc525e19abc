// The readers of books that come as pages (PDF, DjVu): which this build
// has, and a book's loaded bytes read through one of them into the layout
// step's form (readers/positioned_text.h). The readers stand over GPL
// libraries (poppler, djvulibre) found when the program is built; a build
// without them (the Windows one) has none, and says so.
#ifndef VERNA_READERS_PAGE_READERS_H_
#define VERNA_READERS_PAGE_READERS_H_

#include "passes/input/binary_formats.h"
#include "text/working_texts.h"

enum class PageReading {
  kRead,
  kNoText,    // pages without a text layer: a scan that needs OCR first
  kDamaged,   // the library could not open it
  kLocked,    // a PDF behind a password
  kNoMemory,
};

// Whether this build reads the format by its pages.
bool ReadsPages(BinaryFormat format);

// The loaded source, a PDF or a DjVu this build reads, becomes the text as
// the layout step leaves it, the record beside it.
PageReading ReadBookPages(BinaryFormat format, WorkingTexts& texts);

#endif  // VERNA_READERS_PAGE_READERS_H_
