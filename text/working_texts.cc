/*
 * Owns the two buffers that a book's passes read from and append to. Loading fills the source and
 * leaves the target empty; appends enlarge the target on demand; a step's end terminates the
 * target and exchanges the two by pointer, so no text is copied. Capacities count the NUL's byte,
 * lengths don't.
 */
#include "text/working_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/memory.h"

WorkingTexts::~WorkingTexts() { FreeTexts(*this); }

bool GrowText(uint8_t** text, std::size_t* capacity, int64_t length, std::size_t extra) {
  const std::size_t needed = static_cast<std::size_t>(length) + extra + 1;
  // Growing by half keeps repeated small appends from resizing each time: capacity 100, length 90
  // and extra 20 need 111 but get 150.
  std::size_t size = *capacity + *capacity / 2;
  if (size < needed) size = needed;
  // The text and the byte after it, where a NUL may stand.
  const std::size_t kept = std::min(static_cast<std::size_t>(length) + 1, *capacity);
  uint8_t* grown = ResizeTextBuffer(*text, kept, size);
  if (grown == nullptr) {
    // The half more is only a convenience, so a refusal is retried with the bare need.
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
    // One of the two may have been allocated. This also clears MemoryExhausted, so only the return
    // value reports the failure.
    FreeTexts(texts);
    return false;
  }
  texts.SourceCapacity = texts.TargetCapacity = room;
  texts.SourceText[0] = texts.TargetText[0] = 0;
  return true;
}

void FreeTexts(WorkingTexts& texts) {
  FreeTextBuffer(texts.SourceText);
  FreeTextBuffer(texts.TargetText);
  texts.SourceText = texts.TargetText = nullptr;
  texts.SourceCapacity = texts.TargetCapacity = 0;
  texts.SourceLength = texts.TargetLength = texts.Cursor = 0;
  texts.MemoryExhausted = false;
  ClearRecord(texts.Record);
  ClearMarks(texts.Marks);
}

bool LoadTexts(WorkingTexts& texts, const uint8_t* bytes, std::size_t size) {
  // The old buffers are freed here, so `bytes` must not point into them.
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
  // "ab", a space and two line feeds shrink to "ab", then gain one line feed.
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
  SwapTexts(texts);
  // SwapTexts leaves lengths alone; TargetLength and Cursor keep their old values.
  texts.SourceLength = texts.TargetLength;
}

void FinishPass(WorkingTexts& texts) {
  TrimTarget(texts);
  TargetBecomesSource(texts);
}
