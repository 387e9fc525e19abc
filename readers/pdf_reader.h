// A PDF's text layer, every word with its box (its font's height, ascent
// to descent, stands for the size), by poppler's
// C++ library: built only where the library is found.
#ifndef VERNA_READERS_PDF_READER_H_
#define VERNA_READERS_PDF_READER_H_

#include <cstdint>

#include "readers/page_readers.h"
#include "readers/positioned_text.h"

// The `length` bytes of a PDF into `book`, a page at a time.
PageReading ReadPdfPages(const uint8_t* bytes, int64_t length, PlacedBook& book);

#endif  // VERNA_READERS_PDF_READER_H_
