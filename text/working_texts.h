// The working texts of a book: what every pass reads and writes.
//
// A pass reads SourceText from Cursor up to SourceLength and appends to
// TargetText from TargetLength on; between passes the two exchange roles
// (TargetBecomesSource), so that each pass reads what the one before it
// wrote. Beside the texts travels the book's Record (text/book_record.h):
// what the steps decided about the source's lines, kept true by line as
// each step rewrites them. The text's own form is text/cleaned_text.h's.
//
// The working texts belong to whoever runs the passes: the driver makes one
// set at start-up (its texts serve one file's turn at a time), and the tests
// and fuzz targets make their own. Each pass is handed them by reference;
// nothing about the texts is kept anywhere else.
//
// Every buffer grows as it is written to: no pass ever writes beyond one,
// and a text that cannot grow sets MemoryExhausted, which ends the pass in
// order (the driver then reports it and ends the run).
#ifndef VERNA_TEXT_WORKING_TEXTS_H_
#define VERNA_TEXT_WORKING_TEXTS_H_

#include <cstddef>
#include <cstdint>

#include "text/book_record.h"
#include "text/source_marks.h"
#include "text/stop_request.h"

struct WorkingTexts {
  WorkingTexts() = default;
  ~WorkingTexts();
  WorkingTexts(const WorkingTexts&) = delete;
  WorkingTexts& operator=(const WorkingTexts&) = delete;

  // The text a pass reads: SourceLength bytes, a NUL after them.
  uint8_t* SourceText = nullptr;
  std::size_t SourceCapacity = 0;
  int64_t SourceLength = 0;
  int64_t Cursor = 0;

  // The text a pass writes. The capacity always leaves room for a NUL after
  // TargetLength bytes.
  uint8_t* TargetText = nullptr;
  std::size_t TargetCapacity = 0;
  int64_t TargetLength = 0;

  // Set when a buffer could not grow; the running pass stops.
  bool MemoryExhausted = false;

  // What the steps decided about the source's lines; cleared with the texts.
  BookRecord Record;
  // The book's own typographic marks, noted by the code page step for the
  // UTF-8 writers; cleared with the texts.
  SourceMarks Marks;
};

// Makes room in a text buffer of `capacity` bytes (none when empty) for
// `extra` more bytes and a NUL after `length`, keeping what it holds.
bool GrowText(uint8_t** text, std::size_t* capacity, int64_t length, std::size_t extra);

// GrowText for the target. On failure sets MemoryExhausted and returns false.
bool GrowTarget(WorkingTexts& texts, std::size_t extra);

inline bool TargetHasRoom(WorkingTexts& texts, std::size_t extra) {
  return static_cast<std::size_t>(texts.TargetLength) + extra < texts.TargetCapacity ||
         GrowTarget(texts, extra);
}

inline void AppendToTarget(WorkingTexts& texts, uint8_t b) {
  if (TargetHasRoom(texts, 1)) texts.TargetText[texts.TargetLength++] = b;
}

// The loops that copy many bytes take the source a stretch at a time and
// make room in the target for a whole stretch at once, so that no byte
// checks for room: NextStretch is the length of the one from the cursor.
constexpr int64_t kStretch = int64_t{1} << 16;

inline int64_t NextStretch(const WorkingTexts& texts) {
  const int64_t left = texts.SourceLength - texts.Cursor;
  return left < kStretch ? left : kStretch;
}

// NextStretch with room made in the target for a byte each, for a loop that
// writes at most a byte for each it reads. When the target cannot grow the
// read ends (Cursor at SourceLength) and the stretch is empty.
inline int64_t NextStretchWithRoom(WorkingTexts& texts) {
  const int64_t count = NextStretch(texts);
  if (TargetHasRoom(texts, static_cast<std::size_t>(count))) return count;
  texts.Cursor = texts.SourceLength;
  return 0;
}

// The last byte written; TargetLength is at least 1.
inline uint8_t LastWritten(const WorkingTexts& texts) {
  return texts.TargetText[texts.TargetLength - 1];
}

// True when the running pass must end before its next byte.
inline bool PassMustStop(const WorkingTexts& texts) {
  return StopRequested || texts.MemoryExhausted;
}

// Allocates both texts with room for `text_size` bytes and a NUL, the
// lengths and the cursor at 0; false (and none held) when memory is short.
bool AllocateTexts(WorkingTexts& texts, std::size_t text_size);
void FreeTexts(WorkingTexts& texts);

// `bytes` into newly allocated texts, as a file is loaded: in the source
// with its NUL, the target empty. False when memory is short.
bool LoadTexts(WorkingTexts& texts, const uint8_t* bytes, std::size_t size);

void SwapTexts(WorkingTexts& texts);

// Trims trailing line feeds and spaces (keeping one byte), closes a
// non-empty text with one line feed and stores the NUL: how the steps after
// the code page finish their text.
void TrimTarget(WorkingTexts& texts);

// The end of every step: the target, NUL-terminated, becomes the source
// (the texts swap and SourceLength takes its length).
void TargetBecomesSource(WorkingTexts& texts);

// TrimTarget, then TargetBecomesSource: a trimmed step's end, for running
// a pass alone as its step ends.
void FinishPass(WorkingTexts& texts);

#endif  // VERNA_TEXT_WORKING_TEXTS_H_
