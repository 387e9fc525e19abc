// Every byte of the glyph widths checked against what the table stands for.
#include "charset/glyph_widths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "charset/tables.h"

namespace {

// The cp866 capital of each small letter: а-п at 0xA0, р-я at 0xE0, ё.
int CapitalOf(int small) {
  if (small >= 0xA0 && small <= 0xAF) return small - 0x20;
  if (small >= 0xE0 && small <= 0xEF) return small - 0x50;
  if (small == 0xF1) return 0xF0;
  return -1;
}

TEST(GlyphWidthsTest, EveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const int width = kGlyphWidth[b];
    if (b < 0x20 || b == 0x7F) {
      EXPECT_EQ(width, 0);  // control bytes print nothing
      continue;
    }
    // Between a thin quote and the widest capitals, in thousandths of an em.
    EXPECT_GE(width, 150);
    EXPECT_LE(width, 1100);
    const int capital = CapitalOf(b);
    if (capital >= 0) {
      EXPECT_GT(kGlyphWidth[capital], width);
    }
    if (IsLetter(static_cast<uint8_t>(b))) {
      EXPECT_GT(width, kGlyphWidth[' ']);
    }
  }
  // The letters that make a proportional font's lines differ in letters.
  EXPECT_GT(kGlyphWidth[0xE8], 1.5 * kGlyphWidth[0xA3]);  // ш against г
  EXPECT_EQ(kGlyphWidth['.'], kGlyphWidth[',']);
}

// A hyphen alone between blanks or at a line's edge beside one is a dash,
// an em wide; in a word, or at a word's end where the line breaks it, it is
// the hyphen.
TEST(GlyphWidthsTest, DashesAreAnEmWide) {
  struct Case {
    const char* line;
    int64_t dashes;
  };
  const Case kCases[] = {
      {"a - b", 1}, {"- a", 1}, {"a -", 1}, {"-", 1}, {"a\t-\tb", 1},
      {"a-b", 0},   {"a-", 0},  {"-a", 0},  {"a -b", 0}, {"- a - b -", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto* line = reinterpret_cast<const uint8_t*>(c.line);
    const uint8_t* end = line + std::strlen(c.line);
    int64_t bytes = 0;
    for (const uint8_t* at = line; at < end; ++at) bytes += kGlyphWidth[*at];
    EXPECT_EQ(GlyphWidthOf(line, end), bytes + c.dashes * (kDashWidth - kGlyphWidth['-']));
  }
}

}  // namespace
