/*
 * Manages the source and target texts of the passes and their two line buffers. A pass appends to
 * the target; FinishPass then trims it, ends it with a NUL and swaps it with the source, so the
 * next pass reads what this one wrote. A text's capacity stays above its length, which leaves room
 * for the NUL.
 */
#include "text/working_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/memory.h"

namespace {

constexpr std::size_t kLineBufferSize = 65536;

// Never shrinks. When realloc fails the old block stays valid, so buffer and capacity are left as
// they were.
bool Reallocate(uint8_t** buffer, std::size_t* capacity, std::size_t size) {
  if (size <= *capacity) return true;
  void* grown = std::realloc(*buffer, size);
  if (grown == nullptr) return false;
  *buffer = static_cast<uint8_t*>(grown);
  *capacity = size;
  return true;
}

}  // namespace

WorkingTexts::~WorkingTexts() {
  FreeTexts(*this);
  FreeLines(*this);
}

bool GrowText(uint8_t** text, std::size_t* capacity, int64_t length, std::size_t extra) {
  const std::size_t needed = static_cast<std::size_t>(length) + extra + 1;
  // Growing by half keeps repeated appends cheap: at capacity 100 and length 99, one extra byte
  // needs 101 and asks for 150.
  std::size_t size = *capacity + *capacity / 2;
  if (size < needed) size = needed;
  // The text and the byte after it, where a NUL may stand.
  const std::size_t kept = std::min(static_cast<std::size_t>(length) + 1, *capacity);
  uint8_t* grown = ResizeTextBuffer(*text, kept, size);
  if (grown == nullptr) {
    // Short of memory, settle for the bare need, 101 in that example. The old buffer is passed
    // again, so a failed resize must leave it intact.
    size = needed;
    grown = ResizeTextBuffer(*text, kept, size);
  }
  if (grown == nullptr) return false;
  *text = grown;
  *capacity = size;
  return true;
}

bool GrowTarget(WorkingTexts& texts, std::size_t extra) {
  if (GrowText(&texts.TargetText, &texts.TargetCapacity, texts.TargetLength, extra)) return true;
  texts.MemoryExhausted = true;
  return false;
}

bool AllocateTexts(WorkingTexts& texts, std::size_t text_size) {
  FreeTexts(texts);
  const std::size_t room = text_size + 1;
  texts.SourceText = AllocateTextBuffer(room);
  texts.TargetText = AllocateTextBuffer(room);
  if (texts.SourceText == nullptr || texts.TargetText == nullptr) {
    FreeTexts(texts);
    return false;
  }
  texts.SourceCapacity = texts.TargetCapacity = room;
  texts.SourceText[0] = texts.TargetText[0] = 0;
  return true;
}

// Clears MemoryExhausted too, so a new load does not inherit an earlier failure.
void FreeTexts(WorkingTexts& texts) {
  FreeTextBuffer(texts.SourceText);
  FreeTextBuffer(texts.TargetText);
  texts.SourceText = texts.TargetText = nullptr;
  texts.SourceCapacity = texts.TargetCapacity = 0;
  texts.SourceLength = texts.TargetLength = texts.Cursor = 0;
  texts.MemoryExhausted = false;
}

// The old buffers are freed before the copy, so bytes must not point into them.
bool LoadTexts(WorkingTexts& texts, const uint8_t* bytes, std::size_t size) {
  if (!AllocateTexts(texts, size)) return false;
  if (size > 0) std::memcpy(texts.SourceText, bytes, size);
  texts.SourceText[size] = 0;
  texts.SourceLength = static_cast<int64_t>(size);
  return true;
}

void SwapTexts(WorkingTexts& texts) {
  std::swap(texts.SourceText, texts.TargetText);
  std::swap(texts.SourceCapacity, texts.TargetCapacity);
}

void TrimTarget(WorkingTexts& texts) {
  // Stops at one byte, even a blank: "  \n " shrinks to " ".
  while (texts.TargetLength > 1 &&
         (LastWritten(texts) == '\n' || LastWritten(texts) == ' ')) {
    --texts.TargetLength;
  }
  if (texts.TargetLength != 0) AppendToTarget(texts, '\n');
  // Room for the NUL is always kept beside the text.
  texts.TargetText[texts.TargetLength] = 0;
}

void TargetBecomesSource(WorkingTexts& texts) {
  // Room for the NUL is always kept beside the text.
  texts.TargetText[texts.TargetLength] = 0;
  // Only buffers and capacities change places; the length is copied next, and TargetLength and
  // Cursor keep their values.
  SwapTexts(texts);
  texts.SourceLength = texts.TargetLength;
}

void FinishPass(WorkingTexts& texts) {
  TrimTarget(texts);
  TargetBecomesSource(texts);
}

bool GrowLineIn(WorkingTexts& texts, std::size_t size) {
  return Reallocate(&texts.LineIn, &texts.LineInCapacity, size);
}

bool GrowLineOut(WorkingTexts& texts, std::size_t size) {
  return Reallocate(&texts.LineOut, &texts.LineOutCapacity, size);
}

// If the second buffer fails, the first stays allocated until FreeLines.
bool AllocateLines(WorkingTexts& texts) {
  return GrowLineIn(texts, kLineBufferSize) && GrowLineOut(texts, kLineBufferSize);
}

void FreeLines(WorkingTexts& texts) {
  std::free(texts.LineIn);
  std::free(texts.LineOut);
  texts.LineIn = texts.LineOut = nullptr;
  texts.LineInCapacity = texts.LineOutCapacity = 0;
  texts.LineInLength = 0;
}
