// What the steps ask of a cp866 byte besides its class in the tables
// (tables.h): blanks, the marks that end a sentence, the quotes and brackets
// that close one, and the trim of trailing bytes. Where two steps mean
// different bytes, the names say which.
#ifndef VERNA_CHARSET_BYTE_KINDS_H_
#define VERNA_CHARSET_BYTE_KINDS_H_

#include <cstdint>

// A blank inside a line: space or tab. Line feeds, form feeds and the
// cp866 no-break space are none.
constexpr bool IsBlank(uint8_t b) { return b == ' ' || b == '\t'; }

// The space alone: what the trims of text that layout wrote drop, as layout
// writes every tab as a space (a tab that reaches them otherwise stays).
constexpr bool IsSpace(uint8_t b) { return b == ' '; }

// ".", "!" and "?".
constexpr bool IsSentenceEnd(uint8_t b) { return b == '.' || b == '!' || b == '?'; }

// A sentence end or ":": in a flush book either may close a paragraph's
// last line, as before a reply that opens with a dash.
constexpr bool IsSentenceEndOrColon(uint8_t b) { return IsSentenceEnd(b) || b == ':'; }

// The punctuation marks after which a word gets a space: the sentence
// ends, ":", "," and ";".
constexpr bool IsPunctuationMark(uint8_t b) {
  return IsSentenceEndOrColon(b) || b == ',' || b == ';';
}

// The double quote and the round bracket: the closers that cleanup moves up
// to the sentence end before them.
constexpr bool IsClosingQuoteOrParenthesis(uint8_t b) { return b == '"' || b == ')'; }

// Any closer that may stand after a sentence end: the double and the single
// quote, the round and the square bracket.
constexpr bool IsAnyClosingQuoteOrBracket(uint8_t b) {
  return IsClosingQuoteOrParenthesis(b) || b == '\'' || b == ']';
}

// Where the bytes from `begin` to `end` stop once the trailing bytes of a
// kind are trimmed: TrimmedEnd<IsBlank> for a source line's blanks,
// TrimmedEnd<IsSpace> for what layout wrote. Each caller names its kind, so
// that a tab is kept or dropped as it was.
template <bool (*IsTrimmed)(uint8_t)>
constexpr const uint8_t* TrimmedEnd(const uint8_t* begin, const uint8_t* end) {
  while (end > begin && IsTrimmed(end[-1])) --end;
  return end;
}

#endif  // VERNA_CHARSET_BYTE_KINDS_H_
