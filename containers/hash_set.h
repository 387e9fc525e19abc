// One open-addressing hash set for the tables that find a word by its
// bytes: the book's word index, the pieces of broken words and the
// speller's verdicts in the passes, and the speller module's kept answers.
//
// What the set does and what its entry does. The set owns the slots: a
// power of two of them, each an Entry, probed one after another from the
// slot the hash's low bits name. It grows (to twice the slots, every entry
// moved to its new home) before more than three slots in four would be in
// use: a probe stays a few slots long, and a big table takes half the new
// memory, all of it touched for the first time, that one kept half empty
// would. The entry says everything about itself:
//   - it is plain bytes, and all zero bytes are a free slot (IsFree()); a
//     used entry is never all zero;
//   - Hash() is the hash it went in with, from which it is moved;
//   - Matches(key) says whether it is the entry of `key`, whose `hash`
//     member is the key's hash, computed as the user likes (a rolling hash
//     over a text, a hash of folded bytes). A key carries whatever the
//     compare needs beside the entry: the store of the users' bytes, which
//     lie one after another outside the set, so that a book's words take a
//     few blocks of memory, not one each.
// So an entry may hold the whole of what is known of its word (a verdict
// and the head of the form: one line of memory a look), or only the number
// of a record kept elsewhere that others point at.
//
// Memory. The slots are a LargeArray: large pages from half a megabyte up,
// freed with the set. Memory that cannot be had is told to the caller
// (Reserve and Insert return false or null, the set as it was), never
// thrown: each user then does without its table, as it always has.
//
// Home. The set is a header-only template in containers/, beside
// LargeArray, and not in passes/: the speller module is built apart from
// the program, as a library of its own, and includes it too. Being a
// template it costs the module no library of the program's, only the
// platform's memory file, which the module compiles in as it does the
// platform's other files it needs.
#ifndef VERNA_CONTAINERS_HASH_SET_H_
#define VERNA_CONTAINERS_HASH_SET_H_

#include <cstddef>
#include <cstdint>
#include <utility>

#include "containers/large_array.h"

template <typename Entry>
class HashSet {
 public:
  // Room for `count` entries without growing; false, and the set as it
  // was, when memory is short. Making a table at its size at once, when the
  // number is known, saves the copies of growing it step by step.
  bool Reserve(std::size_t count) {
    std::size_t capacity = slots_.Capacity() == 0 ? kFewestSlots : slots_.Capacity();
    while (3 * (capacity / 4) < count) {
      if (!FitsInMemory(2 * capacity, sizeof(Entry))) return false;
      capacity *= 2;
    }
    return capacity == slots_.Capacity() || Grow(capacity);
  }

  // The entry of `key`, or null.
  template <typename Key>
  Entry* Find(const Key& key) {
    if (count_ == 0) return nullptr;
    Entry& slot = slots_[Probe(key)];
    return slot.IsFree() ? nullptr : &slot;
  }
  template <typename Key>
  const Entry* Find(const Key& key) const {
    return const_cast<HashSet*>(this)->Find(key);
  }

  // The entry of `key` when there is one (`*added` false); otherwise the
  // free slot where it goes, counted as used, which the caller fills at
  // once (`*added` true). Null when the set must grow and cannot.
  template <typename Key>
  Entry* Insert(const Key& key, bool* added) {
    if (!Reserve(count_ + 1)) return nullptr;
    Entry& slot = slots_[Probe(key)];
    *added = slot.IsFree();
    if (*added) ++count_;
    return &slot;
  }

  // Asks for the home slot of `hash` ahead of a look, so that the looks
  // of several keys wait for memory side by side.
  void FetchAhead(uint32_t hash) const {
    if (slots_.Capacity() != 0) PrefetchForRead(&slots_[hash & (slots_.Capacity() - 1)]);
  }

  // Calls `visit(entry)` for every entry, in no order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t i = 0; i < slots_.Capacity(); ++i) {
      if (!slots_[i].IsFree()) visit(slots_[i]);
    }
  }

  std::size_t Count() const { return count_; }
  std::size_t SlotCount() const { return slots_.Capacity(); }

 private:
  static constexpr std::size_t kFewestSlots = 4096;

  // The slot of the entry of `key`, or the free slot where it would go.
  // The set is never full, so a free slot ends every probe.
  template <typename Key>
  std::size_t Probe(const Key& key) const {
    const std::size_t mask = slots_.Capacity() - 1;
    for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
      const Entry& slot = slots_[i];
      if (slot.IsFree() || slot.Matches(key)) return i;
    }
  }

  bool Grow(std::size_t capacity) {
    LargeArray<Entry> grown;
    if (!grown.MakeZeroed(capacity)) return false;
    for (std::size_t i = 0; i < slots_.Capacity(); ++i) {
      const Entry& entry = slots_[i];
      if (entry.IsFree()) continue;
      std::size_t j = entry.Hash() & (capacity - 1);
      while (!grown[j].IsFree()) j = (j + 1) & (capacity - 1);
      grown[j] = entry;
    }
    slots_ = std::move(grown);
    return true;
  }

  LargeArray<Entry> slots_;  // a power of two of them, or none
  std::size_t count_ = 0;
};

#endif  // VERNA_CONTAINERS_HASH_SET_H_
