/*
 * Grows, swaps and frees the two working texts and the two line buffers, all held in globals. A
 * pass appends to the target, which grows on demand; FinishPass then turns that target into the
 * source for the next step. A pointer and its capacity change together, and only after an
 * allocation succeeds, so a failed growth leaves the old buffer usable.
 */
#include "driver/buffers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/memory.h"

namespace {

constexpr std::size_t kLineBufferSize = 65536;

bool Reallocate(uint8_t** buffer, std::size_t* capacity, std::size_t size) {
  if (size <= *capacity) return true;
  void* grown = std::realloc(*buffer, size);
  if (grown == nullptr) return false;
  *buffer = static_cast<uint8_t*>(grown);
  *capacity = size;
  return true;
}

}  // namespace

bool GrowText(uint8_t** text, std::size_t* capacity, int64_t length, std::size_t extra) {
  const std::size_t needed = static_cast<std::size_t>(length) + extra + 1;
  std::size_t size = *capacity + *capacity / 2;
  if (size < needed) size = needed;
  // The text and the byte after it, where a NUL may stand.
  const std::size_t kept = std::min(static_cast<std::size_t>(length) + 1, *capacity);
  uint8_t* grown = ResizeTextBuffer(*text, kept, size);
  if (grown == nullptr) {
    // Half again was refused, so only the bare need is tried: with capacity 1000, length 999 and
    // extra 1, first 1500 bytes, then 1001.
    size = needed;
    grown = ResizeTextBuffer(*text, kept, size);
  }
  if (grown == nullptr) return false;
  *text = grown;
  *capacity = size;
  return true;
}

bool GrowTarget(std::size_t extra) {
  if (GrowText(&TargetText, &TargetCapacity, TargetLength, extra)) return true;
  MemoryExhausted = true;
  return false;
}

bool AllocateTexts(std::size_t text_size) {
  FreeTexts();
  const std::size_t room = text_size + 1;
  SourceText = AllocateTextBuffer(room);
  TargetText = AllocateTextBuffer(room);
  if (SourceText == nullptr || TargetText == nullptr) {
    // One of the two may have been allocated; this releases it.
    FreeTexts();
    return false;
  }
  SourceCapacity = TargetCapacity = room;
  return true;
}

void FreeTexts() {
  FreeTextBuffer(SourceText);
  FreeTextBuffer(TargetText);
  SourceText = TargetText = nullptr;
  SourceCapacity = TargetCapacity = 0;
}

void SwapTexts() {
  std::swap(SourceText, TargetText);
  std::swap(SourceCapacity, TargetCapacity);
}

void TrimTarget() {
  // Stopping at one byte means a text of three spaces ends as one space and a line feed.
  while (TargetLength > 1 &&
         (LastWritten() == '\n' || LastWritten() == ' ')) {
    --TargetLength;
  }
  if (TargetLength != 0) AppendToTarget('\n');
  // Room for the NUL is always kept beside the text.
  TargetText[TargetLength] = 0;
}

void FinishPass() {
  TrimTarget();
  // Trimming comes first because it works on the target; the swap leaves the lengths alone, so
  // SourceLength is set after it.
  SwapTexts();
  SourceLength = TargetLength;
}

bool GrowLineIn(std::size_t size) {
  return Reallocate(&LineIn, &LineInCapacity, size);
}

bool GrowLineOut(std::size_t size) {
  return Reallocate(&LineOut, &LineOutCapacity, size);
}

bool AllocateLines() {
  return GrowLineIn(kLineBufferSize) && GrowLineOut(kLineBufferSize);
}

void FreeLines() {
  std::free(LineIn);
  std::free(LineOut);
  // Zero capacities make a later GrowLineIn or GrowLineOut allocate afresh.
  LineIn = LineOut = nullptr;
  LineInCapacity = LineOutCapacity = 0;
}
