#include "text/printable_output.h"

#include <cstddef>
#include <cstring>

#include "charset/byte_blocks.h"

namespace {

bool IsControlByte(uint8_t b) { return (b < 0x20 && b != '\n') || b == 0x7F; }

// The control bytes of the sixteen from `block`.
uint32_t ControlBytes(const uint8_t* block) {
  return (BytesInRange(block, 0x00, 0x1F) & ~BytesEqualTo(block, '\n')) | BytesEqualTo(block, 0x7F);
}

// The first control byte from `from` on (`length` when there is none).
// A book holds almost none, so sixteen bytes are asked at a time.
int64_t NextControlByte(const uint8_t* text, int64_t from, int64_t length) {
  int64_t i = from;
  if (kBlocksPay) {
    // Four blocks asked together while none holds one.
    while (length - i >= 4 * kBlockBytes &&
           (ControlBytes(text + i) | ControlBytes(text + i + kBlockBytes) |
            ControlBytes(text + i + 2 * kBlockBytes) | ControlBytes(text + i + 3 * kBlockBytes)) == 0) {
      i += 4 * kBlockBytes;
    }
    for (; length - i >= kBlockBytes; i += kBlockBytes) {
      const uint32_t controls = ControlBytes(text + i);
      if (controls != 0) return i + LowestSetBit(controls);
    }
  }
  while (i < length && !IsControlByte(text[i])) ++i;
  return i;
}

}  // namespace

void MakeSourcePrintable(WorkingTexts& texts) {
  uint8_t* text = texts.SourceText;
  const int64_t length = texts.SourceLength;
  // Up to the first control byte nothing moves; after it, the runs between
  // control bytes move back over the bytes dropped.
  int64_t read = NextControlByte(text, 0, length);
  int64_t written = read;
  while (read < length) {
    const uint8_t b = text[read++];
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
    const int64_t run_end = NextControlByte(text, read, length);
    std::memmove(text + written, text + read, static_cast<std::size_t>(run_end - read));
    written += run_end - read;
    read = run_end;
  }
  texts.SourceLength = written;
  text[written] = 0;
}
