// The book search as it is written: whether a word stands in a text as a
// whole word. Dehyphenation answers the same question from its index of the
// book's words (passes/book_word_index.h) and falls back on this search
// when the index cannot be had; the tests hold the index to it.
#ifndef VERNA_PASSES_DEHYPHENATION_FIND_WHOLE_WORD_H_
#define VERNA_PASSES_DEHYPHENATION_FIND_WHOLE_WORD_H_

#include <cstdint>

// 1 when `word` stands in `text` as a whole word, bytes compared through
// kFoldTable and bounded by bytes that are no in-word bytes (the NUL after
// the text is one); otherwise 0. Both are NUL-terminated cp866; `word` is
// not empty. A match at the first byte of the text never counts.
// Boyer-Moore-Horspool over folded bytes; allocates nothing.
int32_t FindWholeWord(const uint8_t* word, const uint8_t* text);

#endif  // VERNA_PASSES_DEHYPHENATION_FIND_WHOLE_WORD_H_
