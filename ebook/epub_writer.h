// The model as EPUB 3: a title page, an XHTML file a section, the notes in
// a file of their own linked from their marks, the navigation document
// listing every section nested as the book nests them, and an NCX of the
// same for readers of EPUB 2. Language ru; the identifier a UUID made from
// the book, so the same book gets the same one.
#ifndef VERNA_EBOOK_EPUB_WRITER_H_
#define VERNA_EBOOK_EPUB_WRITER_H_

#include "ebook/book_model.h"
#include "ebook/byte_sink.h"

// `modified` is the moment the file is made, as "2024-05-01T12:00:00Z".
// False when a chapter outgrew the 4 GB an entry of the zip holds, or
// memory ran short.
bool WriteEpub(const BookModel& model, const char* modified, ByteSink& sink);

#endif  // VERNA_EBOOK_EPUB_WRITER_H_
