// Room in the working texts, and the end of a pass.
#ifndef VERNA_DRIVER_BUFFERS_H_
#define VERNA_DRIVER_BUFFERS_H_

#include <cstddef>
#include <cstdint>

#include "driver/globals.h"

// Makes room in a text buffer of `capacity` bytes (none when empty) for
// `extra` more bytes and a NUL after `length`, keeping what it holds.
bool GrowText(uint8_t** text, std::size_t* capacity, int64_t length, std::size_t extra);

// GrowText for the target. On failure sets MemoryExhausted, which ends the
// running pass, and returns false.
bool GrowTarget(std::size_t extra);

inline bool TargetHasRoom(std::size_t extra) {
  return static_cast<std::size_t>(TargetLength) + extra < TargetCapacity ||
         GrowTarget(extra);
}

inline void AppendToTarget(uint8_t b) {
  if (TargetHasRoom(1)) TargetText[TargetLength++] = b;
}

inline uint8_t LastWritten() { return TargetText[TargetLength - 1]; }

// True when the running pass must end before its next byte.
inline bool PassMustStop() { return StopRequested || MemoryExhausted; }

// Allocates both working texts with room for `text_size` bytes and a NUL.
bool AllocateTexts(std::size_t text_size);
void FreeTexts();
void SwapTexts();

// Trims trailing line feeds and spaces (keeping one byte), closes a non-empty
// text with one line feed and stores the NUL: the first steps of FinishPass
// and all the save does to the cleanup pass's output.
void TrimTarget();

// The end of the layout and dehyphenation passes: TrimTarget, then the texts
// swap and SourceLength takes the new length.
void FinishPass();

// Makes the line buffers hold at least `size` bytes, keeping their content.
bool GrowLineIn(std::size_t size);
bool GrowLineOut(std::size_t size);
bool AllocateLines();
void FreeLines();

#endif  // VERNA_DRIVER_BUFFERS_H_
