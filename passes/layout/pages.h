// The pages of a book whose pages end in form feeds, read before its
// layout is decided: the page number alone on a line at the top or the foot
// of a page (Arabic or Roman, bare or between dashes), found there on many
// pages, is taken out, and so are the running heads at either edge (a text
// that comes back there with the page's number, or by itself on many
// pages), so that a page's text goes on with the paragraph the page before
// left open and a word broken at a page's last line meets its rest.
#ifndef VERNA_PASSES_LAYOUT_PAGES_H_
#define VERNA_PASSES_LAYOUT_PAGES_H_

#include <cstdint>

// Takes the page-number lines, each with its line feed, out of the `length`
// bytes at `text` in place, and returns the length left. A book without a
// form feed, or whose pages carry no number at one place on at least half
// of them (and two), is left as it is.
int64_t DropPageNumbers(uint8_t* text, int64_t length);

#endif  // VERNA_PASSES_LAYOUT_PAGES_H_
