/*
 * Spells out the cp1251 signs that have rules of their own, appending plain characters to the
 * target; the caller looks ahead in the source and passes what it found as two flags.
 */
#include "passes/input/cp1251_signs.h"

#include "charset/cp1251.h"
#include "charset/tables.h"

namespace {

void AppendText(WorkingTexts& texts, const char* text) {
  while (*text != '\0') AppendToTarget(texts, static_cast<uint8_t>(*text++));
}

}  // namespace

bool LineEndsFrom(const uint8_t* text, int64_t at, int64_t length) {
  while (at < length && IsBlankBeforeLineEnd(text[at])) ++at;
  // Running off the end counts as a line end, so `at` may equal `length`.
  return at >= length || text[at] == '\n' || text[at] == '\f';
}

void AppendCp1251Sign(WorkingTexts& texts, uint8_t sign, bool blank_follows, bool line_ends) {
  switch (sign) {
    case 0x85:  // ellipsis
      AppendText(texts, "...");
      break;
    case kCp1251EmDash:  // set off by spaces
      // The length test comes first, so LastWritten is asked only once something is written. "a—b"
      // becomes "a - b", and "a — b" gains no second space.
      if (texts.TargetLength > 0 && LastWritten(texts) != ' ') AppendToTarget(texts, ' ');
      AppendToTarget(texts, '-');
      if (!blank_follows) AppendToTarget(texts, ' ');
      break;
    case 0x99:  // trade mark sign
      AppendText(texts, "TM");
      break;
    case 0xA9:  // copyright sign
      AppendText(texts, "(C)");
      break;
    case 0xAE:  // registered sign
      AppendText(texts, "(R)");
      break;
    case 0xB1:  // plus-minus sign
      AppendText(texts, "+-");
      break;
    case kCp1251NotSign:
      // The table starts at byte 0x80, hence index 0x2C here.
      AppendToTarget(texts, line_ends ? kSoftHyphenMark : kCp1251ToDos[kCp1251NotSign - 0x80]);
      break;
  }
}
