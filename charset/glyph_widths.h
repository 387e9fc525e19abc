// How wide each cp866 byte prints in a common book serif, in thousandths of
// an em: the measure of a line taken out of a PDF file, whose font is
// proportional, so that "шум" and "или" are not the same length. Control
// bytes print nothing; box drawing and the rest of the high half count as
// an average letter. Capitals are a third wider than their small letters.
#ifndef VERNA_CHARSET_GLYPH_WIDTHS_H_
#define VERNA_CHARSET_GLYPH_WIDTHS_H_

#include <cstdint>

inline constexpr uint16_t kGlyphWidth[256] = {
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0x00-0x0F
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0x10-0x1F
     250,  333,  408,  500,  500,  500,  500,  180,  333,  333,  500,  500,  250,  333,  250,  500,  // 0x20-0x2F
     500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  250,  250,  500,  500,  500,  444,  // 0x30-0x3F
     500,  667,  667,  667,  667,  667,  667,  667,  667,  333,  667,  667,  667,  667,  667,  667,  // 0x40-0x4F
     667,  667,  667,  667,  667,  667,  667,  667,  667,  667,  667,  333,  500,  333,  500,  500,  // 0x50-0x5F
     500,  480,  480,  480,  480,  480,  480,  480,  480,  278,  480,  480,  278,  480,  480,  480,  // 0x60-0x6F
     480,  480,  480,  480,  480,  480,  480,  480,  480,  480,  480,  500,  500,  500,  500,    0,  // 0x70-0x7F
     599,  675,  637,  554,  675,  599,  932,  554,  716,  716,  648,  675,  824,  716,  675,  716,  // 0x80-0x8F
     675,  599,  594,  675,  878,  675,  716,  675, 1026, 1026,  702,  945,  634,  599,  972,  648,  // 0x90-0x9F
     444,  500,  472,  410,  500,  444,  690,  410,  530,  530,  480,  500,  610,  530,  500,  530,  // 0xA0-0xAF
     500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  // 0xB0-0xBF
     500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  // 0xC0-0xCF
     500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  // 0xD0-0xDF
     500,  444,  440,  500,  650,  500,  530,  500,  760,  760,  520,  700,  470,  444,  720,  480,  // 0xE0-0xEF
     599,  444,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  500,  // 0xF0-0xFF
};

// A hyphen with a blank or the line's edge on both sides is a dash, which
// a Russian book sets an em wide (the code-page step made "—" and "–" the
// hyphen).
inline constexpr int64_t kDashWidth = 1000;

// How wide the bytes [from, to) of one line print, in the same units.
constexpr int64_t GlyphWidthOf(const uint8_t* from, const uint8_t* to) {
  int64_t width = 0;
  for (const uint8_t* at = from; at < to; ++at) {
    const bool dash = *at == '-' && (at == from || at[-1] == ' ' || at[-1] == '\t') &&
                      (at + 1 == to || at[1] == ' ' || at[1] == '\t');
    width += dash ? kDashWidth : kGlyphWidth[*at];
  }
  return width;
}

#endif  // VERNA_CHARSET_GLYPH_WIDTHS_H_
