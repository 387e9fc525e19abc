// The model as FictionBook 2.0: UTF-8, a description (the book's title,
// author, language and genre; the program that made it, the date and an
// identifier), a body of nested sections with titles, epigraphs, poems of
// stanzas of lines, and the notes in a body of their own, linked from their
// marks.
#ifndef VERNA_EBOOK_FB2_WRITER_H_
#define VERNA_EBOOK_FB2_WRITER_H_

#include "ebook/book_model.h"
#include "ebook/byte_sink.h"

// `date` is the day the file is made, as "2024-05-01".
void WriteFb2(const BookModel& model, const char* date, ByteSink& sink);

#endif  // VERNA_EBOOK_FB2_WRITER_H_
