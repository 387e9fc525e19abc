#include "passes/book_word_index.h"

#include <cstring>

#include "charset/tables.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t kFreeSlot = UINT32_MAX;

// 64 KB: in the cache beside the text.
constexpr std::size_t kFilterBits = std::size_t{1} << 19;

bool IsInWordFolded(uint8_t folded) { return folded != '*'; }

// A rotate and an exclusive or a byte: cheap enough for every run of the
// book, whose bytes are hashed as they are read; whole compares follow
// every match of the hash.
uint64_t HashStep(uint64_t hash, uint8_t folded) { return ((hash << 5) | (hash >> 59)) ^ folded; }

uint32_t FinishHash(uint64_t hash, int64_t length) {
  return static_cast<uint32_t>(((hash + static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ull) >> 32);
}

uint32_t FoldedHash(const uint8_t* bytes, int64_t length) {
  uint64_t hash = 0;
  for (int64_t i = 0; i < length; ++i) hash = HashStep(hash, kFoldTable[bytes[i]]);
  return FinishHash(hash, length);
}

std::size_t FilterBit(uint32_t hash) { return (hash >> 7) & (kFilterBits - 1); }

// The array with room for `needed` elements, grown by half again at least,
// in large pages when it is big; false, and the array as it was, when
// memory is short.
template <typename T>
bool GrowArray(T** array, std::size_t* capacity, std::size_t needed) {
  if (needed <= *capacity) return true;
  std::size_t size = *capacity < 1024 ? 1024 : *capacity + *capacity / 2;
  if (size < needed) size = needed;
  uint8_t* grown = ResizeTextBuffer(reinterpret_cast<uint8_t*>(*array), *capacity * sizeof(T),
                                    size * sizeof(T));
  if (grown == nullptr) return false;
  *array = reinterpret_cast<T*>(grown);
  *capacity = size;
  return true;
}

template <typename T>
void FreeArray(T* array) {
  FreeTextBuffer(reinterpret_cast<uint8_t*>(array));
}

}  // namespace

BookWordIndex::~BookWordIndex() {
  FreeArray(entries_);
  FreeArray(slots_);
  FreeArray(store_);
  FreeArray(filter_);
}

std::size_t BookWordIndex::Probe(const uint8_t* bytes, int64_t length, uint32_t hash) const {
  const std::size_t mask = slot_capacity_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == kFreeSlot) return i;
    if (slot.hash != hash) continue;
    const Entry& entry = entries_[slot.entry];
    if (entry.length != length) continue;
    const uint8_t* folded = store_ + entry.bytes;
    int64_t k = 0;
    while (k < length && folded[k] == kFoldTable[bytes[k]]) ++k;
    if (k == length) return i;
  }
}

BookWordIndex::Entry* BookWordIndex::Find(const uint8_t* bytes, int64_t length,
                                          uint32_t hash) const {
  if (entry_count_ == 0 || length < shortest_ || length > longest_) return nullptr;
  const std::size_t bit = FilterBit(hash);
  if (((filter_[bit / 64] >> (bit % 64)) & 1) == 0) return nullptr;
  const Slot& slot = slots_[Probe(bytes, length, hash)];
  return slot.entry == kFreeSlot ? nullptr : &entries_[slot.entry];
}

// At most half the slots in use, so that a probe stays short.
bool BookWordIndex::GrowSlots() {
  const std::size_t capacity = slot_capacity_ == 0 ? 4096 : 2 * slot_capacity_;
  auto* slots = reinterpret_cast<Slot*>(AllocateTableBuffer(capacity * sizeof(Slot)));
  if (slots == nullptr) return false;
  std::memset(slots, 0xFF, capacity * sizeof(Slot));
  for (std::size_t i = 0; i < slot_capacity_; ++i) {
    const Slot& old = slots_[i];
    if (old.entry == kFreeSlot) continue;
    std::size_t j = old.hash & (capacity - 1);
    while (slots[j].entry != kFreeSlot) j = (j + 1) & (capacity - 1);
    slots[j] = old;
  }
  FreeArray(slots_);
  slots_ = slots;
  slot_capacity_ = capacity;
  return true;
}

bool BookWordIndex::AddForm(const uint8_t* form, int64_t length) {
  if (filter_ == nullptr) {
    filter_ = reinterpret_cast<uint64_t*>(AllocateTableBuffer(kFilterBits / 8));
    if (filter_ == nullptr) return false;
    std::memset(filter_, 0, kFilterBits / 8);
  }
  if (2 * (entry_count_ + 1) > slot_capacity_ && !GrowSlots()) return false;
  const uint32_t hash = FoldedHash(form, length);
  const std::size_t slot = Probe(form, length, hash);
  if (slots_[slot].entry != kFreeSlot) return true;
  const auto size = static_cast<std::size_t>(length);
  if (!GrowArray(&entries_, &entry_capacity_, entry_count_ + 1) ||
      !GrowArray(&store_, &store_capacity_, store_used_ + size)) {
    return false;
  }
  for (std::size_t i = 0; i < size; ++i) store_[store_used_ + i] = kFoldTable[form[i]];
  entries_[entry_count_] = {static_cast<uint32_t>(length), static_cast<uint32_t>(store_used_), -1,
                            false, false};
  store_used_ += size;
  slots_[slot] = {hash, static_cast<uint32_t>(entry_count_++)};
  const std::size_t bit = FilterBit(hash);
  filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  if (length < shortest_) shortest_ = length;
  if (length > longest_) longest_ = length;
  return true;
}

// A maximal run of in-word bytes of the source, from `start` to `end`.
void BookWordIndex::NoteSourceRun(const uint8_t* source, int64_t start, int64_t end,
                                  uint32_t hash) {
  Entry* entry = Find(source + start, end - start, hash);
  if (entry == nullptr) return;
  const bool touching =
      (start > 0 && source[start - 1] == kHyphenMark) || source[end] == kHyphenMark;
  if (touching) {
    if (start > entry->last_touching_start) entry->last_touching_start = start;
  } else if (start >= 1) {
    entry->clean_run_found = true;
  }
}

bool BookWordIndex::ReadSource(const uint8_t* source, int64_t length) {
  if (entry_count_ == 0) return true;
  int64_t i = 0;
  while (i < length) {
    while (i < length && !IsInWordFolded(kFoldTable[source[i]])) ++i;
    const int64_t start = i;
    uint64_t hash = 0;
    // The NUL after the source ends the last run.
    for (uint8_t folded; IsInWordFolded(folded = kFoldTable[source[i]]); ++i) {
      hash = HashStep(hash, folded);
    }
    const int64_t run = i - start;
    if (run >= shortest_ && run <= longest_) {
      NoteSourceRun(source, start, i, FinishHash(hash, run));
    }
  }
  return true;
}

void BookWordIndex::CloseOpenRun(const uint8_t* written, int64_t end) {
  if (open_run_touched_ && open_run_start_ >= 1 && end > open_run_start_) {
    const int64_t length = end - open_run_start_;
    const uint8_t* run = written + open_run_start_;
    Entry* entry = Find(run, length, FoldedHash(run, length));
    if (entry != nullptr) entry->in_touched_written_run = true;
  }
  open_run_touched_ = false;
}

void BookWordIndex::NoteCopiedBytes(const uint8_t* written, int64_t at, int64_t count) {
  const int64_t end = at + count;
  int64_t first_bound = at;
  while (first_bound < end && IsInWordFolded(kFoldTable[written[first_bound]])) ++first_bound;
  // No bound among them: the open run goes on through them.
  if (first_bound == end) return;
  CloseOpenRun(written, first_bound);
  int64_t open = end;
  while (open > first_bound && IsInWordFolded(kFoldTable[written[open - 1]])) --open;
  open_run_start_ = open;
}

void BookWordIndex::NoteMarkHandled(const uint8_t* written, int64_t before, int64_t after) {
  // The open run touches the mark's place. What the mark left, "#" or "^",
  // ends it, and then the run that opens after it touches the place too.
  open_run_touched_ = true;
  if (after > before && !IsInWordFolded(kFoldTable[written[before]])) {
    CloseOpenRun(written, before);
    open_run_start_ = after;
    open_run_touched_ = true;
  }
}

bool BookWordIndex::InBook(const uint8_t* form, int64_t length, const uint8_t* written,
                           int64_t written_length, int64_t cursor) const {
  const int64_t open = open_run_start_;
  if (open >= 1 && written_length - open == length) {
    int64_t k = 0;
    while (k < length && kFoldTable[written[open + k]] == kFoldTable[form[k]]) ++k;
    if (k == length) return true;
  }
  const Entry* entry = Find(form, length, FoldedHash(form, length));
  return entry != nullptr && (entry->clean_run_found || entry->in_touched_written_run ||
                              entry->last_touching_start > cursor);
}
