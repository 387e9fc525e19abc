#include "text/printable_output.h"

#include <cstddef>

namespace {

// A book with no control byte, nearly every one, is passed over in one
// look a byte that the compiler takes sixteen at a time.
bool HoldsControlBytes(const uint8_t* text, int64_t length) {
  bool found = false;
  for (int64_t i = 0; i < length; ++i) {
    const uint8_t b = text[i];
    found |= (b < 0x20 && b != '\n') || b == 0x7F;
  }
  return found;
}

}  // namespace

void MakeSourcePrintable(WorkingTexts& texts) {
  uint8_t* text = texts.SourceText;
  const int64_t length = texts.SourceLength;
  int64_t written = length;
  // Without a control byte there is nothing to rewrite.
  if (HoldsControlBytes(text, length)) written = 0;
  for (int64_t i = written; i < length; ++i) {
    const uint8_t b = text[i];
    switch (OutputByteOf(b)) {
      case OutputByte::kAsItIs:
        text[written++] = b;
        break;
      case OutputByte::kSign:
        text[written++] = Cp866ImageOfControlByte(b);
        break;
      case OutputByte::kSpace:
        text[written++] = ' ';
        break;
      case OutputByte::kDropped:
        break;
    }
  }
  texts.SourceLength = written;
  text[written] = 0;
}
