/*
 * Appends and drops entries at the end of the list, and turns their byte offsets into line numbers
 * in one forward walk.
 */
#include "text/book_record.h"

#include <cstring>

bool AddLineRecord(BookRecord& record, const LineRecord& entry) {
  // Refuses until ClearRecord, so the record never holds later entries without the lost ones.
  if (record.failed) return false;
  if (!record.entries.Reserve(record.count + 1)) {
    record.failed = true;
    record.count = 0;
    return false;
  }
  record.entries[record.count++] = entry;
  return true;
}

void ClearRecord(BookRecord& record) {
  record.count = 0;
  record.failed = false;
}

void ForgetRecordsFrom(BookRecord& record, int64_t length) {
  while (record.count > 0 && record.entries[record.count - 1].line >= length) --record.count;
}

void RecordLinesFromOffsets(BookRecord& record, const uint8_t* text, int64_t length) {
  int64_t at = 0;
  int64_t line = 0;
  for (std::size_t i = 0; i < record.count; ++i) {
    LineRecord& entry = record.entries[i];
    const int64_t offset = entry.line < length ? entry.line : length;
    while (at < offset) {
      const auto* feed = static_cast<const uint8_t*>(
          std::memchr(text + at, '\n', static_cast<std::size_t>(offset - at)));
      if (feed == nullptr) break;
      ++line;
      at = feed - text + 1;
    }
    if (at < offset) at = offset;
    entry.line = line;
  }
}
