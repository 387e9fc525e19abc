// No control byte in an output but its line ends. The passes carry three
// signs of cp1251 as the control bytes that were their pictures on a DOS
// screen ("•" 0x07, "¶" 0x14, "§" 0x15), and a book may hold stray control
// bytes of its own (an escape, a vertical tab, DEL); neither is text to a
// reader's program. An output gives each sign a printable image and drops
// the rest; a tab left anywhere is a space.
#ifndef VERNA_TEXT_PRINTABLE_OUTPUT_H_
#define VERNA_TEXT_PRINTABLE_OUTPUT_H_

#include <cstdint>

#include "text/working_texts.h"

// What an output makes of a byte of the passes' text.
enum class OutputByte : uint8_t { kAsItIs, kSign, kSpace, kDropped };

constexpr OutputByte OutputByteOf(int b) {
  if (b == 0x07 || b == 0x14 || b == 0x15) return OutputByte::kSign;
  if (b == '\t') return OutputByte::kSpace;
  if ((b < 0x20 && b != '\n') || b == 0x7F) return OutputByte::kDropped;
  return OutputByte::kAsItIs;
}

// The sign a control byte stands for, for an output in Unicode.
constexpr char32_t SignOfControlByte(int b) {
  return b == 0x07 ? U'\u2022' : b == 0x14 ? U'\u00B6' : U'\u00A7';
}

// The sign's image in cp866: the bullet operator "∙" for "•"; cp866 has
// nothing for "¶" and "§", which become "?" as every character it lacks.
constexpr uint8_t Cp866ImageOfControlByte(int b) { return b == 0x07 ? 0xF9 : '?'; }

// The source's cp866 text, SourceLength bytes (the cleaned book, as the
// steps leave it), with those images, in place (it never grows),
// NUL-terminated.
void MakeSourcePrintable(WorkingTexts& texts);

#endif  // VERNA_TEXT_PRINTABLE_OUTPUT_H_
