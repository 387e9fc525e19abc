// The notes of the book's model and the places in its text that link to
// them: the marks a note may open with, and the three ways a note finds
// its mark (a page's footnote looks back through the page's text; the
// notes of a closing section are looked for in order through the text
// before it; a number the cleanup set apart over a footnote is looked for
// where it stands alone after a word). Each link is kept in the model's
// list of links; a place is linked once.
#ifndef VERNA_EBOOK_BOOK_NOTES_H_
#define VERNA_EBOOK_BOOK_NOTES_H_

#include <cstddef>
#include <cstdint>

#include "ebook/book_model.h"

// The length of the note mark that opens the `n` bytes at `b` ("*" to
// "****", "(1)", "[1]", "1)"), or 0.
std::size_t NoteMarkLength(const uint8_t* b, std::size_t n);

// Links note `note` to the last free place of its mark after a word, in the
// blocks from `floor` on; false when there is none.
bool LinkBackward(BookModel& model, std::size_t note, std::size_t floor);

// The notes from `first_note` on, of a closing section, linked in their
// order through the blocks before `end_block`: a number's mark in brackets
// ("[32]", "{32}") anywhere, any other mark after a word.
void LinkClosingNotes(BookModel& model, std::size_t first_note, std::size_t end_block);

// A section headed by a number alone that no neighbour continues, over a
// block or two, is a footnote the cleanup set apart as a heading: made a
// note where its mark stands in the text before it, its section taken out.
void FindNumberedNotes(BookModel& model);

#endif  // VERNA_EBOOK_BOOK_NOTES_H_
