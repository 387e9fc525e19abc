// What both e-book writers share in rendering the model: a block's text
// with its note marks as links, a title's lines, and the book's identity.
#ifndef VERNA_EBOOK_BOOK_RENDER_H_
#define VERNA_EBOOK_BOOK_RENDER_H_

#include <cstddef>
#include <cstdint>

#include "ebook/book_model.h"
#include "ebook/byte_sink.h"

// Puts the text of block `b`; each note mark of it (the links from
// `*next_link` on, which it moves past) goes between `link_open` with the
// note's number from 1 and `link_close`.
void PutBlockText(ByteSink& sink, const BookModel& model, std::size_t b, std::size_t* next_link,
                  const char* link_open, const char* link_open_end, const char* link_close);

// Each non-empty line of the span between `open` and `close`.
void PutLines(ByteSink& sink, const BookModel& model, const TextSpan& span, const char* open,
              const char* close);

// `length` bytes of the text from `offset`, in their typography.
void PutText(ByteSink& sink, const BookModel& model, std::size_t offset, std::size_t length);

// The span on one line (its line feeds as spaces).
inline void PutSpan(ByteSink& sink, const BookModel& model, const TextSpan& span) {
  PutText(sink, model, span.offset, span.length);
}

// Note `n` in a notes part: `open`, its number from 1, `before_mark`, its
// mark as the text has it (else its number), `after_mark`, its lines as
// paragraphs (`empty` for none), `close`.
struct NoteTags {
  const char* open;
  const char* before_mark;
  const char* after_mark;
  const char* empty;
  const char* close;
};
void PutNote(ByteSink& sink, const BookModel& model, std::size_t n, const NoteTags& tags);

// The book's title: from its opening lines, else the file's name.
void PutBookTitle(ByteSink& sink, const BookModel& model);

// The book's identifier, the same for the same book: a hash of its text's
// length and start.
uint64_t BookHash(const BookModel& model);

// Lines of verse more than half the blocks: a book of poems.
bool IsMostlyVerse(const BookModel& model);

#endif  // VERNA_EBOOK_BOOK_RENDER_H_
