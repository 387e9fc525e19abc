// Line cleanup and punctuation correction, with the headings set apart:
// the last step, whose text is what the save writes.
#ifndef VERNA_PASSES_CLEANUP_CLEANUP_H_
#define VERNA_PASSES_CLEANUP_CLEANUP_H_

#include <cstddef>
#include <cstdint>

#include "text/working_texts.h"

// The cleanup's own buffers: the raw line, gathered from the source, and
// the line cleaned from it. One set serves a whole run, made at its start
// (65536 bytes each) and grown for a longer line.
struct CleanupLines {
  CleanupLines() = default;
  ~CleanupLines();
  CleanupLines(const CleanupLines&) = delete;
  CleanupLines& operator=(const CleanupLines&) = delete;

  uint8_t* LineIn = nullptr;
  std::size_t LineInCapacity = 0;
  int64_t LineInLength = 0;
  uint8_t* LineOut = nullptr;
  std::size_t LineOutCapacity = 0;
};

// Both buffers at their first size; false (and none held) when memory is
// short.
bool AllocateCleanupLines(CleanupLines& lines);
void FreeCleanupLines(CleanupLines& lines);

// Makes a buffer hold at least `size` bytes, keeping its content.
bool GrowLineIn(CleanupLines& lines, std::size_t size);
bool GrowLineOut(CleanupLines& lines, std::size_t size);

// The step: each line of the source is cleaned, asked whether it is a
// heading (set apart and recorded with its kind if so), and appended to
// the target; the record's lines are renumbered as the text's are, and
// its headings get their levels at the end. The source is left as it was.
void CleanText(WorkingTexts& texts, CleanupLines& lines);

#endif  // VERNA_PASSES_CLEANUP_CLEANUP_H_
