// The form of the text the steps hand on: what the layout writes, what
// dehyphenation and the cleanup keep, and what the save and the e-books
// read. Written once here, so that a step that writes a sign and a reader
// that looks for it cannot drift apart.
//
// After the layout step the text is cp866, a paragraph a line, every line
// ending in one line feed, with no carriage return, tab or NUL in it:
//
// - A word broken at a line end is joined into its line with the hyphen
//   mark (kHyphenMark, "^") where its hyphen stood: dehyphenation decides
//   each mark, writing the word joined, with its hyphen, or with the
//   marked break (kMarkedBreak, "#") that the user asked to see.
// - An empty line stands where the book had one, and, in verse, between
//   stanzas: exactly one (kStanzaBreakLines) between the last line of a
//   stanza and the first of the next.
// - A page's footnotes follow a line of kFootnoteRuleLength bytes of
//   kFootnoteRuleByte, one paragraph a note, each opening with its mark
//   ("*", "**"); an empty line ends them, and the page's text goes on
//   after it.
//
// The cleanup sets every heading apart: the text before it loses its
// trailing blank lines and gets exactly kBlankLinesBeforeHeading empty
// lines (none before a heading that opens the text).
//
// What the steps decided about each line (which are headings, and of what
// kind, which lines of verse they kept, where footnotes begin) is not
// written into the text at all: it travels beside it in the book's record
// (text/book_record.h), by line.
#ifndef VERNA_TEXT_CLEANED_TEXT_H_
#define VERNA_TEXT_CLEANED_TEXT_H_

#include <cstddef>
#include <cstdint>

#include "charset/tables.h"

// The marked break: a word the user wanted to see where the book broke it.
inline constexpr uint8_t kMarkedBreak = '#';

inline constexpr uint8_t kFootnoteRuleByte = '_';
inline constexpr std::size_t kFootnoteRuleLength = 14;

inline constexpr int kBlankLinesBeforeHeading = 2;
inline constexpr int kStanzaBreakLines = 1;

#endif  // VERNA_TEXT_CLEANED_TEXT_H_
