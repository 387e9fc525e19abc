// Which pieces of the book's broken words stand as whole words elsewhere in
// the book, for asking only where a hyphen is plausible without a speller.
//
// A piece is what lies between the hyphens of a broken word's hyphenated
// form ("стало" and "быть" of «стало^быть»). It stands as a whole word in
// the book when some run of in-word bytes that no "^" touches folds to the
// same bytes, as the book search compares them. A run beside a "^" is a
// part of a broken word, the piece itself among them, and proves nothing.
// The pieces the pass may ask about are known before it starts, so the
// table holds only those, and one scan of the source settles them all.
#ifndef VERNA_PASSES_DEHYPHENATION_BOOK_PIECES_H_
#define VERNA_PASSES_DEHYPHENATION_BOOK_PIECES_H_

#include <cstddef>
#include <cstdint>

#include "containers/hash_set.h"

class BookPieces {
 public:
  // Notes a piece (cp866 in-word bytes) the pass may ask about. False when
  // memory is short: the table is then of no use.
  bool AddPiece(const uint8_t* piece, int64_t length);

  // Reads the source (`length` bytes) once, after the last AddPiece.
  void ReadSource(const uint8_t* source, int64_t length);

  // Whether the piece, one noted before, stands as a whole word in the
  // source.
  bool Found(const uint8_t* piece, int64_t length) const;

 private:
  // A piece's raw bytes, matched through the fold table by the folded
  // bytes an entry keeps in the store.
  struct Key {
    const uint8_t* bytes;
    uint32_t length;
    uint32_t hash;
    const uint8_t* store;
  };
  struct Entry {
    uint32_t hash;
    uint32_t bytes;  // where its folded bytes begin in the store
    uint32_t length;
    bool used;
    bool found;

    bool IsFree() const { return !used; }
    uint32_t Hash() const { return hash; }
    // Most runs of the book are no piece: their probes pass over entries
    // of other hashes, told at once.
    bool Matches(const Key& key) const { return hash == key.hash && HoldsPiece(key); }
    bool HoldsPiece(const Key& key) const;
  };

  Key KeyOf(const uint8_t* piece, int64_t length) const;

  HashSet<Entry> pieces_;
  LargeArray<uint8_t> store_;
  std::size_t store_used_ = 0;
  int64_t shortest_ = INT64_MAX;
  int64_t longest_ = 0;
};

#endif  // VERNA_PASSES_DEHYPHENATION_BOOK_PIECES_H_
