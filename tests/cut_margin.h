// The reference a margin book is checked against, shared by the layout
// tests and the layout fuzzer: what a book with a margin must read as.
#ifndef VERNA_TESTS_CUT_MARGIN_H_
#define VERNA_TESTS_CUT_MARGIN_H_

#include <cstddef>
#include <string>

inline bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// What a book with a margin is read as: the same book with the margin cut
// from every line that has it (a line begins the text or follows a line
// feed or a form feed) and a line left indented by a single blank indented
// by two.
inline std::string CutMargin(const std::string& text, std::size_t margin) {
  std::string cut;
  bool line_start = true;
  for (std::size_t i = 0; i < text.size();) {
    if (line_start) {
      line_start = false;
      std::size_t blanks = 0;
      while (blanks < margin && i + blanks < text.size() && IsBlankByte(text[i + blanks])) ++blanks;
      if (blanks == margin) i += margin;
      if (i < text.size() && IsBlankByte(text[i]) &&
          (i + 1 == text.size() || !IsBlankByte(text[i + 1]))) {
        cut += ' ';
      }
      continue;
    }
    cut += text[i];
    line_start = text[i] == '\n' || text[i] == '\f';
    ++i;
  }
  return cut;
}

#endif  // VERNA_TESTS_CUT_MARGIN_H_
