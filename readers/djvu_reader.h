// A DjVu's hidden text layer, every word with its box, by djvulibre's
// decoding library: built only where the library is found. The layer
// gives no font sizes: the boxes' heights stand in.
#ifndef VERNA_READERS_DJVU_READER_H_
#define VERNA_READERS_DJVU_READER_H_

#include <cstdint>

#include "readers/page_readers.h"
#include "readers/positioned_text.h"

// The `length` bytes of a bundled DjVu into `book`, a page at a time.
PageReading ReadDjvuPages(const uint8_t* bytes, int64_t length, PlacedBook& book);

#endif  // VERNA_READERS_DJVU_READER_H_
