/*
 * Keeps a set of byte strings, folded through kFoldTable, and tells which of them stand in a
 * source as whole in-word runs with no hyphen mark on either side. The pieces are added first,
 * then ReadSource marks those it meets, and Found reads the marks; a piece added after the reading
 * starts as not found. The slots hold entry numbers plus one, and the entries hold offsets into
 * one store of folded bytes.
 */
#include "passes/book_pieces.h"

#include <cstring>

#include "charset/tables.h"
#include "passes/find_whole_word.h"
#include "containers/large_array.h"

namespace {

// FNV-1a over the folded bytes.
uint32_t FoldedHash(const uint8_t* bytes, int64_t length) {
  uint32_t hash = 2166136261u;
  for (int64_t i = 0; i < length; ++i) hash = (hash ^ kFoldTable[bytes[i]]) * 16777619u;
  return hash;
}

}  // namespace

BookPieces::~BookPieces() {
  FreeArray(entries_);
  FreeArray(slots_);
  FreeArray(store_);
}

// Gives the slot of the equal piece, or else the empty slot where it would go. The mask needs a
// capacity that is a power of two, and the loop ends only because some slot is empty; in 4096
// slots, a probe from 4095 goes on at 0.
std::size_t BookPieces::Probe(const uint8_t* bytes, int64_t length, uint32_t hash) const {
  const std::size_t mask = slot_capacity_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0) return i;
    const Entry& entry = entries_[slots_[i] - 1];
    if (entry.hash != hash || entry.length != static_cast<uint64_t>(length)) continue;
    const uint8_t* kept = store_ + entry.bytes;
    // The stored bytes are folded already, so only the asked ones go through the table.
    int64_t same = 0;
    while (same < length && kept[same] == kFoldTable[bytes[same]]) ++same;
    if (same == length) return i;
  }
}

bool BookPieces::GrowSlots(std::size_t capacity) {
  uint32_t* slots = AllocateFilled<uint32_t>(capacity, 0);
  if (slots == nullptr) return false;
  // The saved hashes place the entries again without comparing bytes, as no two are equal. The old
  // table is let go only after this, so a failed allocation leaves it usable.
  for (std::size_t e = 0; e < entry_count_; ++e) {
    std::size_t i = entries_[e].hash & (capacity - 1);
    while (slots[i] != 0) i = (i + 1) & (capacity - 1);
    slots[i] = static_cast<uint32_t>(e + 1);
  }
  FreeArray(slots_);
  slots_ = slots;
  slot_capacity_ = capacity;
  return true;
}

// With 4096 slots, 2048 pieces fit; the next makes 2 * 2049 = 4098 and doubles the table. Growing
// comes before Probe because it changes the slot numbers.
bool BookPieces::AddPiece(const uint8_t* piece, int64_t length) {
  if (length < 1 || length > UINT32_MAX) return false;
  // At most half the slots in use, so that a probe stays short.
  if (2 * (entry_count_ + 1) > slot_capacity_ &&
      !GrowSlots(slot_capacity_ == 0 ? 4096 : 2 * slot_capacity_)) {
    return false;
  }
  const uint32_t hash = FoldedHash(piece, length);
  const std::size_t slot = Probe(piece, length, hash);
  // A piece already held, in any folding, counts as added.
  if (slots_[slot] != 0) return true;
  const auto size = static_cast<std::size_t>(length);
  // Offsets are kept in 32 bits, hence the limit. Nothing is entered in the slots until both
  // arrays have room, so a failure leaves no half-added piece.
  if (store_used_ + size > UINT32_MAX ||
      !GrowArray(&entries_, &entry_capacity_, entry_count_ + 1) ||
      !GrowArray(&store_, &store_capacity_, store_used_ + size)) {
    return false;
  }
  for (std::size_t i = 0; i < size; ++i) store_[store_used_ + i] = kFoldTable[piece[i]];
  entries_[entry_count_] = {static_cast<uint32_t>(store_used_), static_cast<uint32_t>(size), hash,
                            false};
  store_used_ += size;
  slots_[slot] = static_cast<uint32_t>(++entry_count_);
  if (length < shortest_) shortest_ = length;
  if (length > longest_) longest_ = length;
  return true;
}

void BookPieces::ReadSource(const uint8_t* source, int64_t length) {
  if (entry_count_ == 0) return;
  int64_t start = 0;
  while (start < length) {
    if (!IsInWord(source[start])) {
      ++start;
      continue;
    }
    int64_t end = start + 1;
    while (end < length && IsInWord(source[end])) ++end;
    // Runs are taken whole, so a piece inside a longer run is not found, and a run beside a hyphen
    // mark is passed over.
    const bool touched = (start > 0 && source[start - 1] == kHyphenMark) ||
                         (end < length && source[end] == kHyphenMark);
    const int64_t run = end - start;
    if (!touched && run >= shortest_ && run <= longest_) {
      const uint8_t* bytes = source + start;
      const uint32_t slot = slots_[Probe(bytes, run, FoldedHash(bytes, run))];
      if (slot != 0) entries_[slot - 1].found = true;
    }
    start = end;
  }
}

bool BookPieces::Found(const uint8_t* piece, int64_t length) const {
  // With no pieces there may be no slots to probe, so this test must come first.
  if (entry_count_ == 0 || length < shortest_ || length > longest_) return false;
  const uint32_t slot = slots_[Probe(piece, length, FoldedHash(piece, length))];
  return slot != 0 && entries_[slot - 1].found;
}
