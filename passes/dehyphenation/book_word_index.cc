#include "passes/dehyphenation/book_word_index.h"

#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/tables.h"

namespace {

// Sixteen shares a form, up to a million for a big book: their bits then
// take 128 KB each, in the cache beside the text; the counts, looked at
// only when a form is added or first found, 1 MB.
constexpr std::size_t kFewestShares = std::size_t{1} << 12;
constexpr std::size_t kMostShares = std::size_t{1} << 20;
constexpr uint8_t kUnfoundTop = 255;

bool IsInWordFolded(uint8_t folded) { return folded != '*'; }

uint64_t TurnLeft(uint64_t bits, unsigned turn) {
  turn &= 63;
  return turn == 0 ? bits : (bits << turn) | (bits >> (64 - turn));
}

// A rotate and an exclusive or a byte: cheap enough for every run of the
// book (ReadSource gets the same value by TurnedBack); whole compares
// follow every match of the hash.
uint64_t HashStep(uint64_t hash, uint8_t folded) { return TurnLeft(hash, 5) ^ folded; }

// The source's bytes as ReadSource adds them up: byte j turned right by 5j
// bits. Added by exclusive or, the bytes from s to e, turned left by
// 5(e - 1) bits, give the hash HashStep builds over them from 0, and no
// step waits for the one before it as HashStep's do.
uint64_t TurnedBack(uint8_t folded, int64_t at) {
  return TurnLeft(folded, 64 - ((5 * static_cast<unsigned>(at & 63)) & 63));
}

uint32_t FinishHash(uint64_t hash, int64_t length) {
  return static_cast<uint32_t>(((hash + static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ull) >> 32);
}

uint64_t HashOn(uint64_t hash, const uint8_t* bytes, int64_t length) {
  for (int64_t i = 0; i < length; ++i) hash = HashStep(hash, kFoldTable[bytes[i]]);
  return hash;
}

// The turn-and-exclusive-or hash of the bytes as the fold table makes them.
uint32_t FoldedTurnXorHash(const uint8_t* bytes, int64_t length) {
  return FinishHash(HashOn(0, bytes, length), length);
}

// The hashes of a broken word's joined and hyphenated form.
void WordHashes(const uint8_t* source, const BrokenWord& word, uint32_t* joined,
                uint32_t* hyphenated) {
  const uint64_t left = HashOn(0, source + word.left_start, word.left_length);
  const int64_t length = word.left_length + word.right_length;
  *joined = FinishHash(HashOn(left, source + word.right_start, word.right_length), length);
  const uint64_t with_hyphen = HashStep(left, kFoldTable[static_cast<uint8_t>('-')]);
  *hyphenated =
      FinishHash(HashOn(with_hyphen, source + word.right_start, word.right_length), length + 1);
}

void SetBit(uint64_t* bits, std::size_t at) { bits[at / 64] |= uint64_t{1} << (at % 64); }
void ClearBit(uint64_t* bits, std::size_t at) { bits[at / 64] &= ~(uint64_t{1} << (at % 64)); }

}  // namespace

bool BookWordIndex::Slot::Matches(const Key& key) const {
  if (hash != key.hash) return false;
  const Entry& form = key.entries[entry - 1];
  if (form.length != key.length) return false;
  const uint8_t* folded = key.store + form.bytes;
  int64_t k = 0;
  while (k < key.length && folded[k] == kFoldTable[key.bytes[k]]) ++k;
  return k == key.length;
}

BookWordIndex::Entry* BookWordIndex::Find(const uint8_t* bytes, int64_t length, uint32_t hash) {
  if (entry_count_ == 0 || length < shortest_ || length > longest_ ||
      !InBothShares(form_bits_, hash)) {
    return nullptr;
  }
  const Slot* slot = slots_.Find(KeyOf(bytes, length, hash));
  return slot == nullptr ? nullptr : &entries_[slot->entry - 1];
}

// Most broken words have forms that other words have too: the slots are
// made for one form a word at first, and grow if more come.
bool BookWordIndex::Reserve(std::size_t words) {
  // Most forms are some eight bytes long.
  return slots_.Reserve(words) && entries_.Reserve(words) && store_.Reserve(8 * words) &&
         word_forms_.Reserve(2 * words);
}

// Made once every form is in, at the size their number asks for.
bool BookWordIndex::MakeShares() {
  const std::size_t words = word_form_count_ / 2;
  share_count_ = kFewestShares;
  while (share_count_ < kMostShares && share_count_ < 8 * words) share_count_ *= 2;
  if (!form_bits_.MakeZeroed(share_count_ / 64) || !unfound_.MakeZeroed(share_count_) ||
      !unfound_bits_.MakeZeroed(share_count_ / 64)) {
    return false;
  }
  slots_.ForEach([&](const Slot& slot) {
    for (const std::size_t share : {ShareOf(slot.hash), OtherShareOf(slot.hash)}) {
      SetBit(form_bits_.Data(), share);
      SetBit(unfound_bits_.Data(), share);
      if (unfound_[share] < kUnfoundTop) ++unfound_[share];
    }
  });
  return true;
}

int64_t BookWordIndex::AddForm(const uint8_t* form, int64_t length, uint32_t hash) {
  bool added;
  Slot* slot = slots_.Insert(KeyOf(form, length, hash), &added);
  if (slot == nullptr) return -1;
  if (!added) return slot->entry - 1;
  // Without room for the new form the index is of no use, and so is the
  // slot left free.
  const auto size = static_cast<std::size_t>(length);
  if (!entries_.Reserve(entry_count_ + 1) || !store_.Reserve(store_used_ + size)) return -1;
  for (std::size_t i = 0; i < size; ++i) store_[store_used_ + i] = kFoldTable[form[i]];
  entries_[entry_count_] = {static_cast<uint32_t>(length), static_cast<uint32_t>(store_used_), -1,
                            false, false};
  store_used_ += size;
  *slot = {hash, static_cast<uint32_t>(entry_count_ + 1)};
  if (length < shortest_) shortest_ = length;
  if (length > longest_) longest_ = length;
  return static_cast<int64_t>(entry_count_++);
}

void BookWordIndex::FetchSlotsAhead(const uint8_t* source, const BrokenWord& word) const {
  uint32_t joined;
  uint32_t hyphenated;
  WordHashes(source, word, &joined, &hyphenated);
  slots_.FetchAhead(joined);
  slots_.FetchAhead(hyphenated);
}

// The forms of a word some words on are fetched from memory while those of
// the words before it are added: the slots of a big table are far apart,
// and fetched one after another each would wait for memory on its own.
bool BookWordIndex::AddWords(const uint8_t* source, const BrokenWord* words, std::size_t count) {
  constexpr std::size_t kFetchAhead = 8;
  if (!Reserve(word_form_count_ / 2 + count)) return false;
  uint8_t joined[kLongestBrokenWord];
  uint8_t hyphenated[kLongestBrokenWord + 1];
  for (std::size_t i = 0; i < count && i < kFetchAhead; ++i) FetchSlotsAhead(source, words[i]);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kFetchAhead < count) FetchSlotsAhead(source, words[i + kFetchAhead]);
    const BrokenWord& word = words[i];
    if (word.left_length + word.right_length > kLongestBrokenWord) return false;
    const auto nl = static_cast<std::size_t>(word.left_length);
    const auto nr = static_cast<std::size_t>(word.right_length);
    std::memcpy(joined, source + word.left_start, nl);
    std::memcpy(joined + nl, source + word.right_start, nr);
    std::memcpy(hyphenated, joined, nl);
    hyphenated[nl] = '-';
    std::memcpy(hyphenated + nl + 1, source + word.right_start, nr);
    uint32_t joined_hash;
    uint32_t hyphenated_hash;
    WordHashes(source, word, &joined_hash, &hyphenated_hash);
    const int64_t length = word.left_length + word.right_length;
    const int64_t joined_entry = AddForm(joined, length, joined_hash);
    const int64_t hyphenated_entry = AddForm(hyphenated, length + 1, hyphenated_hash);
    if (joined_entry < 0 || hyphenated_entry < 0) return false;
    word_forms_[word_form_count_++] = static_cast<uint32_t>(joined_entry);
    word_forms_[word_form_count_++] = static_cast<uint32_t>(hyphenated_entry);
  }
  return true;
}

// A maximal run of in-word bytes of the source, from `start` to `end`. A
// run beside a "^" is looked up always (there are two a mark); a clean run
// only while both its shares count a form not yet found.
void BookWordIndex::NoteSourceRun(const uint8_t* source, int64_t start, int64_t end,
                                  uint32_t hash) {
  const bool touching =
      (start > 0 && source[start - 1] == kHyphenMark) || source[end] == kHyphenMark;
  if (touching) {
    Entry* entry = Find(source + start, end - start, hash);
    if (entry != nullptr && start > entry->last_touching_start) entry->last_touching_start = start;
    return;
  }
  if (!InBothShares(unfound_bits_, hash) || start < 1) return;
  Entry* entry = Find(source + start, end - start, hash);
  if (entry == nullptr || entry->clean_run_found) return;
  entry->clean_run_found = true;
  for (const std::size_t share : {ShareOf(hash), OtherShareOf(hash)}) {
    uint8_t& unfound = unfound_[share];
    if (unfound < kUnfoundTop && --unfound == 0) ClearBit(unfound_bits_.Data(), share);
  }
}

// The source is read 64 bytes at a time: first, with no branch on a byte,
// the sum of everything before each byte (TurnedBack) and a bit for each
// in-word byte; then the runs' bounds from those bits, one after another.
// Branching on every byte, as a plain loop over words would, costs a wrong
// guess at every word's start and end, which is most of the time such a
// loop takes. A run's hash comes from the sums before its start and its
// end.
bool BookWordIndex::ReadSource(const uint8_t* source, int64_t length) {
  if (entry_count_ == 0) return true;
  if (!MakeShares()) return false;
  constexpr int64_t kBlock = 64;
  uint64_t before[kBlock + 1];  // the sum before each byte of the block
  uint64_t sum = 0;
  uint64_t last_in_word = 0;  // 1 when the byte before the block is an in-word byte
  int64_t run_start = -1;     // a run begun and not yet ended
  uint64_t sum_at_start = 0;
  const int64_t shortest = shortest_;
  const int64_t longest = longest_;
  const auto end_run = [&](int64_t end, uint64_t sum_at_end) {
    const int64_t run = end - run_start;
    if (run < shortest || run > longest) return;
    const uint64_t run_sum = sum_at_end ^ sum_at_start;
    const uint32_t run_hash =
        FinishHash(TurnLeft(run_sum, 5 * static_cast<unsigned>((end - 1) & 63)), run);
    // Most runs are neither beside a "^" nor of two shares with a form not
    // yet found: they are passed over here.
    const bool touching =
        (run_start > 0 && source[run_start - 1] == kHyphenMark) || source[end] == kHyphenMark;
    if (touching || InBothShares(unfound_bits_, run_hash)) {
      NoteSourceRun(source, run_start, end, run_hash);
    }
  };
  for (int64_t block = 0; block < length; block += kBlock) {
    const int64_t size = length - block < kBlock ? length - block : kBlock;
    const uint8_t* bytes = source + block;
    if (size == kBlock) {
      // Unrolled, each byte's turn is a constant.
#pragma GCC unroll 64
      for (int64_t k = 0; k < kBlock; ++k) {
        before[k] = sum;
        sum ^= TurnedBack(kFoldTable[bytes[k]], k);
      }
    } else {
      for (int64_t k = 0; k < size; ++k) {
        before[k] = sum;
        sum ^= TurnedBack(kFoldTable[bytes[k]], k);
      }
    }
    uint64_t in_word = 0;
    if (kBlocksPay && size == kBlock) {
      for (int k = 0; k < kBlock; k += kBlockBytes) {
        in_word |= uint64_t{InWordBytes(bytes + k)} << k;
      }
    } else {
      for (int64_t k = 0; k < size; ++k) {
        in_word |= uint64_t{IsInWordFolded(kFoldTable[bytes[k]])} << k;
      }
    }
    before[size] = sum;
    // A run starts at an in-word byte after one that is not, and ends at a
    // byte that is not after one that is; starts and ends take turns, and a
    // run may go on into the next block.
    const uint64_t after_in_word = (in_word << 1) | last_in_word;
    const uint64_t in_block = size < kBlock ? (uint64_t{1} << size) - 1 : ~uint64_t{0};
    uint64_t starts = in_word & ~after_in_word & in_block;
    uint64_t ends = ~in_word & after_in_word & in_block;
    last_in_word = (in_word >> (size - 1)) & 1;
    if (run_start >= 0 && ends != 0) {
      const int k = LowestSetBit(ends);
      ends &= ends - 1;
      end_run(block + k, before[k]);
      run_start = -1;
    }
    while (starts != 0) {
      const int k = LowestSetBit(starts);
      starts &= starts - 1;
      run_start = block + k;
      sum_at_start = before[k];
      if (ends == 0) break;
      const int e = LowestSetBit(ends);
      ends &= ends - 1;
      end_run(block + e, before[e]);
      run_start = -1;
    }
  }
  // A run that reaches the end ends at the NUL after the source.
  if (run_start >= 0) end_run(length, sum);
  return true;
}

void BookWordIndex::CloseOpenRun(const uint8_t* written, int64_t end) {
  if (open_run_touched_ && open_run_start_ >= 1 && end > open_run_start_) {
    const int64_t length = end - open_run_start_;
    Entry* entry = nullptr;
    if (open_run_word_ != kNoBrokenWord && end == open_run_word_end_) {
      // The run is the word's left part, what stood for its mark ("-" or
      // nothing) and its right part.
      Entry& joined = entries_[word_forms_[2 * open_run_word_]];
      entry = length == joined.length ? &joined : &entries_[word_forms_[2 * open_run_word_ + 1]];
    }
    if (entry == nullptr) {
      const uint8_t* run = written + open_run_start_;
      entry = Find(run, length, FoldedTurnXorHash(run, length));
    }
    if (entry != nullptr) entry->in_touched_written_run = true;
  }
  open_run_touched_ = false;
  open_run_word_ = kNoBrokenWord;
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

void BookWordIndex::NoteMarkHandled(const uint8_t* written, int64_t before, int64_t after,
                                    std::size_t word, const BrokenWord& parts) {
  // The open run touches the mark's place. What the mark left, "#" or "^",
  // ends it, and then the run that opens after it touches the place too.
  open_run_touched_ = true;
  // A run that begins before the word's left part is no form of the word.
  if (word != kNoBrokenWord && open_run_start_ == before - parts.left_length) {
    open_run_word_ = word;
    open_run_word_end_ = after + parts.right_length;
  } else {
    open_run_word_ = kNoBrokenWord;
  }
  if (after > before && !IsInWordFolded(kFoldTable[written[before]])) {
    CloseOpenRun(written, before);
    open_run_start_ = after;
    open_run_touched_ = true;
  }
}

void BookWordIndex::FetchEntriesAhead(std::size_t word) const {
  if (2 * word + 1 >= word_form_count_) return;
  PrefetchForRead(&entries_[word_forms_[2 * word]]);
  PrefetchForRead(&entries_[word_forms_[2 * word + 1]]);
}

bool BookWordIndex::InBook(std::size_t word, bool hyphenated, const uint8_t* written,
                           int64_t written_length, int64_t cursor) const {
  const Entry& entry = entries_[word_forms_[2 * word + (hyphenated ? 1 : 0)]];
  if (entry.clean_run_found || entry.in_touched_written_run || entry.last_touching_start > cursor) {
    return true;
  }
  const int64_t open = open_run_start_;
  const int64_t length = entry.length;
  if (open < 1 || written_length - open != length) return false;
  const uint8_t* folded = store_.Data() + entry.bytes;
  int64_t k = 0;
  while (k < length && kFoldTable[written[open + k]] == folded[k]) ++k;
  return k == length;
}
