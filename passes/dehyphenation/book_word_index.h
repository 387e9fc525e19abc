// The book's own words, as dehyphenation asks about them.
//
// At a broken word the pass asks whether its joined form, and then its
// hyphenated form, stands as a whole word elsewhere in the book: in the
// text written so far, or in the rest of the source from the mark on
// (FindWholeWord's question, steps 3 to 6 of the decision). Asked by
// scanning, each question reads the whole book, and a big book has tens of
// thousands of marks. This index answers the same questions at a look each,
// and stays linear in the size of the book.
//
// Why a table of runs answers them. A form is made of in-word bytes only,
// and every other byte folds to "*", so a form stands as a whole word in a
// text exactly when some maximal run of in-word bytes, not at the text's
// first byte, folds to the same bytes as the form. The text written so far
// is the source up to the cursor with each "^" replaced by nothing or by
// one byte. So a run of the source that no "^" touches (a clean run) comes
// out whole and unchanged once the pass is past it; and no run begins at a
// mark, so a clean run stands either before the mark, in the written text,
// or after it, in the rest of the source: a form that folds like a clean
// run anywhere in the book is found at every mark. What is left:
// - runs of the source beside a "^" (the parts of broken words): in the
//   rest of the source when the last of them begins after the mark;
// - runs of the written text that touch the place of a "^" (the word joined
//   or kept across one, the run before a "#"): noted by the pass as it
//   writes the byte that ends them;
// - the run still open at the end of the written text (the left part of
//   the current word and whatever was joined before it), compared as it
//   stands.
//
// The forms the pass can ask about are known before it starts (the joined
// and the hyphenated form of every mark that qualifies), so the table holds
// only those: one entry a form, with what the book says of it, and for each
// broken word in turn the entries of its two forms; a form's entry is found
// by its hash in the shared hash set (containers/hash_set.h), whose slots
// hold only a hash and an entry's number. One scan of the source fills it.
// The table is too big for the cache, and a book has some fifteen runs for
// every form, so two sets of bits beside it, small enough for the cache,
// say which shares of the hash values hold a form at all and which hold
// one that no clean run has been found for yet (a count for each share
// keeps the second set right), each form in two shares: most runs are
// passed over by them without a look at the table.
#ifndef VERNA_PASSES_DEHYPHENATION_BOOK_WORD_INDEX_H_
#define VERNA_PASSES_DEHYPHENATION_BOOK_WORD_INDEX_H_

#include <cstddef>
#include <cstdint>

#include "containers/hash_set.h"

// A word broken at a "^": its two parts in the source, the mark between.
struct BrokenWord {
  int64_t left_start;
  int64_t left_length;
  int64_t right_start;
  int64_t right_length;
};

inline constexpr std::size_t kNoBrokenWord = SIZE_MAX;

// The longest broken word weighed (its two parts together); a mark in a
// longer run of in-word bytes (a line of data, letters without spaces) is
// no break of a book's word and is left as it stands, without a question.
inline constexpr int64_t kLongestBrokenWord = 997;

class BookWordIndex {
 public:
  // Room for the forms of `words` broken words in all, made at once when
  // their number is known: a table grown step by step is copied each time,
  // and all new memory costs its first touch. False when memory is short.
  bool Reserve(std::size_t words);

  // Notes the joined and the hyphenated form of the next `count` broken
  // words of `source` the pass may ask the book about, in the order it
  // meets them (the `word` below counts them in that order, over all the
  // calls); the forms are in-word bytes of cp866. False when memory is
  // short: the index is then of no use.
  bool AddWords(const uint8_t* source, const BrokenWord* words, std::size_t count);

  // Reads the source (`length` bytes, a NUL after them) once, after the
  // last AddWords: which forms stand there as clean runs, and where the last
  // run beside a "^" of each begins. False when memory is short, as above.
  bool ReadSource(const uint8_t* source, int64_t length);

  // The pass copied `count` bytes as they stand to `written` at `at`.
  void NoteCopiedBytes(const uint8_t* written, int64_t at, int64_t count);

  // The pass handled a "^": the written text was `before` bytes long before
  // it and is `after` bytes long now (at most one byte more). `word` is the
  // number of the broken word it weighed there, with its parts' lengths in
  // `parts`, or kNoBrokenWord when it weighed none the index knows.
  void NoteMarkHandled(const uint8_t* written, int64_t before, int64_t after, std::size_t word,
                       const BrokenWord& parts);

  // Asks for the entries of the `word`-th broken word's forms ahead of
  // their use.
  void FetchEntriesAhead(std::size_t word) const;

  // Whether the joined form (or the hyphenated one) of the `word`-th broken
  // word stands as a whole word in the `written_length` bytes written so far
  // or in the source from `cursor` on.
  bool InBook(std::size_t word, bool hyphenated, const uint8_t* written, int64_t written_length,
              int64_t cursor) const;

 private:
  struct Entry {
    uint32_t length;
    uint32_t bytes;  // where its folded bytes begin in the store
    // The last start of a run beside a "^" in the source; -1 when none.
    int64_t last_touching_start;
    bool clean_run_found;
    bool in_touched_written_run;
  };
  // Raw bytes whose hash is known, matched through the fold table by the
  // folded bytes of an entry.
  struct Key {
    const uint8_t* bytes;
    int64_t length;
    uint32_t hash;
    const Entry* entries;
    const uint8_t* store;
  };
  // A form's hash and the number of its entry, which the broken words name
  // too: a probe passes over the slots of other hashes, eight bytes each,
  // without a look at an entry.
  struct Slot {
    uint32_t hash;
    uint32_t entry;  // its number + 1: a free slot is all zero

    bool IsFree() const { return entry == 0; }
    uint32_t Hash() const { return hash; }
    bool Matches(const Key& key) const;
  };

  Key KeyOf(const uint8_t* bytes, int64_t length, uint32_t hash) const {
    return {bytes, length, hash, entries_.Data(), store_.Data()};
  }
  // The entry of the form, added when it is new; -1 when memory is short.
  int64_t AddForm(const uint8_t* form, int64_t length, uint32_t hash);
  // Asks for the home slots of the word's forms ahead of their use.
  void FetchSlotsAhead(const uint8_t* source, const BrokenWord& word) const;
  // The bits and counts of the shares below, for every form added.
  bool MakeShares();
  // The entry that folds like `bytes`, or null.
  Entry* Find(const uint8_t* bytes, int64_t length, uint32_t hash);
  void NoteSourceRun(const uint8_t* source, int64_t start, int64_t end, uint32_t hash);
  void CloseOpenRun(const uint8_t* written, int64_t end);

  HashSet<Slot> slots_;
  LargeArray<Entry> entries_;
  std::size_t entry_count_ = 0;
  LargeArray<uint8_t> store_;  // the forms' folded bytes
  std::size_t store_used_ = 0;
  int64_t shortest_ = INT64_MAX;
  int64_t longest_ = 0;
  // The entries of each broken word's joined and hyphenated form.
  LargeArray<uint32_t> word_forms_;
  std::size_t word_form_count_ = 0;
  // Each form is in two shares of the hash values, had from its hash in two
  // ways: a bit for each share that holds a form; a count for each share of
  // its forms no clean run was found for yet (a count that reaches its top
  // stays there), and a bit for each share whose count is not 0. A run is
  // looked up only when both its shares have the bit: a run of a common
  // word whose one share some other form shares is passed over all the same.
  std::size_t ShareOf(uint32_t hash) const { return (hash >> 7) & (share_count_ - 1); }
  std::size_t OtherShareOf(uint32_t hash) const {
    return ((hash * 0x85EBCA6Bu) >> 11) & (share_count_ - 1);
  }
  bool InBothShares(const LargeArray<uint64_t>& bits, uint32_t hash) const {
    const std::size_t one = ShareOf(hash);
    const std::size_t other = OtherShareOf(hash);
    return ((bits[one / 64] >> (one % 64)) & (bits[other / 64] >> (other % 64)) & 1) != 0;
  }
  std::size_t share_count_ = 0;  // a power of two
  LargeArray<uint64_t> form_bits_;
  LargeArray<uint8_t> unfound_;
  LargeArray<uint64_t> unfound_bits_;

  // The run of in-word bytes at the end of the written text begins here,
  // and whether it touches the place of a "^".
  int64_t open_run_start_ = 0;
  bool open_run_touched_ = false;
  // The broken word whose left part the open run begins with, when it does,
  // and where its right part ends in the written text: a run that ends
  // there is one of its forms, whose entry is known.
  std::size_t open_run_word_ = kNoBrokenWord;
  int64_t open_run_word_end_ = 0;
};

#endif  // VERNA_PASSES_DEHYPHENATION_BOOK_WORD_INDEX_H_
