/*
 * Marks which noted pieces one scan of the source meets as whole words. AddPiece keeps folded
 * bytes in one shared store, and entries hold offsets into it; ReadSource looks up the source's
 * runs through the same folding hash, and Found reads the flag that leaves. A piece added after
 * ReadSource would count as not found.
 */
#include "passes/dehyphenation/book_pieces.h"

#include "charset/tables.h"
#include "containers/fnv1a.h"
#include "passes/dehyphenation/find_whole_word.h"

namespace {

// FNV-1a over the bytes as the fold table makes them.
uint32_t FoldedFnv1a(const uint8_t* bytes, int64_t length) {
  uint32_t hash = kFnv1aStart;
  for (int64_t i = 0; i < length; ++i) hash = Fnv1aStep(hash, kFoldTable[bytes[i]]);
  return hash;
}

}  // namespace

bool BookPieces::Entry::HoldsPiece(const Key& key) const {
  if (length != key.length) return false;
  const uint8_t* kept = key.store + bytes;
  uint32_t same = 0;
  while (same < length && kept[same] == kFoldTable[key.bytes[same]]) ++same;
  return same == length;
}

BookPieces::Key BookPieces::KeyOf(const uint8_t* piece, int64_t length) const {
  return {piece, static_cast<uint32_t>(length), FoldedFnv1a(piece, length), store_.Data()};
}

bool BookPieces::AddPiece(const uint8_t* piece, int64_t length) {
  if (length < 1 || length > UINT32_MAX) return false;
  const auto size = static_cast<std::size_t>(length);
  // Room for its bytes first, so that a piece the set takes is whole.
  if (store_used_ + size > UINT32_MAX || !store_.Reserve(store_used_ + size)) return false;
  // Made only after Reserve: the key carries the store's address, and growing may move the store.
  const Key key = KeyOf(piece, length);
  bool added;
  Entry* entry = pieces_.Insert(key, &added);
  if (entry == nullptr) return false;
  // A piece that folds like an earlier one shares its entry and takes no more of the store.
  if (!added) return true;
  for (std::size_t i = 0; i < size; ++i) store_[store_used_ + i] = kFoldTable[piece[i]];
  *entry = {key.hash, static_cast<uint32_t>(store_used_),
            static_cast<uint32_t>(size), true, false};
  store_used_ += size;
  if (length < shortest_) shortest_ = length;
  if (length > longest_) longest_ = length;
  return true;
}

void BookPieces::ReadSource(const uint8_t* source, int64_t length) {
  if (pieces_.Count() == 0) return;
  int64_t start = 0;
  while (start < length) {
    if (!IsInWord(source[start])) {
      ++start;
      continue;
    }
    // A hyphen is an in-word byte, so "стало-быть" is one run of ten bytes and proves neither
    // "стало" nor "быть".
    int64_t end = start + 1;
    while (end < length && IsInWord(source[end])) ++end;
    const bool touched = (start > 0 && source[start - 1] == kHyphenMark) ||
                         (end < length && source[end] == kHyphenMark);
    const int64_t run = end - start;
    if (!touched && run >= shortest_ && run <= longest_) {
      Entry* entry = pieces_.Find(KeyOf(source + start, run));
      if (entry != nullptr) entry->found = true;
    }
    start = end;
  }
}

bool BookPieces::Found(const uint8_t* piece, int64_t length) const {
  // With no piece noted, shortest_ is still INT64_MAX, so the set is not probed.
  if (length < shortest_ || length > longest_) return false;
  const Entry* entry = pieces_.Find(KeyOf(piece, length));
  return entry != nullptr && entry->found;
}
