/*
 * Finds a written line by walking back from its end, packs its first letters into one number and
 * appends that to the record.
 */
#include "passes/layout/kept_lines.h"

#include "charset/tables.h"

uint32_t LineSignature(const uint8_t* line, std::size_t length) {
  uint32_t signature = 0;
  int letters = 0;
  for (std::size_t i = 0; i < length && letters < 4; ++i) {
    if (!IsLetter(line[i])) continue;
    // Earlier letters move up a byte: "A, b" gives 0x4162, the high bytes staying 0.
    signature = (signature << 8) | line[i];
    ++letters;
  }
  return signature;
}

void NoteKeptLine(KeptLines* kept, const uint8_t* text, std::size_t end,
                  std::size_t source_length) {
  if (kept->failed) return;
  const std::size_t longest = source_length < kLongestKeptLine ? source_length : kLongestKeptLine;
  std::size_t start = end;
  while (start > 0 && text[start - 1] != '\n' && end - start <= longest) --start;
  // The walk stops one byte past the limit, so a line of exactly `longest` bytes still counts.
  if (end - start > longest) return;
  const uint32_t signature = LineSignature(text + start, end - start);
  if (signature == 0) return;
  if (!kept->signatures.Reserve(kept->count + 1)) {
    // Sticky: later calls return at once, leaving no gap amid the signatures.
    kept->failed = true;
    return;
  }
  kept->signatures[kept->count++] = signature;
}
