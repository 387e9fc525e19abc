// Dehyphenation: words broken at line ends glued back, or given back their
// hyphen, by the speller, by the rest of the book, or by the user.
#ifndef VERNA_PASSES_DEHYPHENATION_H_
#define VERNA_PASSES_DEHYPHENATION_H_

#include <cstdint>

// Decides every "^" of the source into the target: joined, "-", "#" or left
// as it is.
void RemoveHyphenation();

// 1 when `word` stands in `text` as a whole word, bytes compared through
// kFoldTable; otherwise 0. Both are NUL-terminated cp866; `word` is not
// empty. A match at the first byte of the text never counts.
int32_t FindWholeWord(const uint8_t* word, const uint8_t* text);

// How the book is searched for a form of a broken word: through a table of
// the forms the pass can ask about, filled from the source before the pass
// and kept up to date as it writes, or by scanning the texts with
// FindWholeWord at every mark. Both give the same answers; the scan is
// quadratic on a big book.
enum class BookSearch { kIndexed, kScanned };
extern BookSearch HyphenBookSearch;

// Reads the user's answer to a question, as ReadKey does; tests put their
// own keys here.
using AnswerKeyReader = int (*)();
extern AnswerKeyReader ReadAnswerKey;

// The five forms of a broken word kept in LineOut, 1000 bytes a slot.
inline constexpr int64_t kFormSlotSize = 1000;
inline constexpr int64_t kPromptFormOffset = 0;
inline constexpr int64_t kHyphenatedFormOffset = 1000;
inline constexpr int64_t kJoinedFormOffset = 2000;
inline constexpr int64_t kHyphenatedWinFormOffset = 3000;
inline constexpr int64_t kJoinedWinFormOffset = 4000;
// The longest word whose forms fit: the prompt form's "- " and NUL.
inline constexpr int64_t kLongestBrokenWord = kFormSlotSize - 3;

#endif  // VERNA_PASSES_DEHYPHENATION_H_
