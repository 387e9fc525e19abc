// Dehyphenation: words broken at line ends glued back, or given back their
// hyphen, by the speller, by the rest of the book, or by the user, whose
// answers the speller then learns.
#ifndef VERNA_PASSES_DEHYPHENATION_DEHYPHENATION_H_
#define VERNA_PASSES_DEHYPHENATION_DEHYPHENATION_H_

#include "dialogue/asker.h"
#include "passes/dehyphenation/book_word_index.h"
#include "text/working_texts.h"

class SpellEngine;

// How the book is searched for a form of a broken word: through the index
// of the book's words, or by scanning the texts with FindWholeWord at every
// mark, as the search is written. Both give the same answers; the scan is
// quadratic on a big book, and serves where the index cannot be had.
enum class BookSearch { kIndexed, kScanned };

// Which broken words that neither the speller nor the book decides are put
// to the user: every one, or (/few) only those whose every piece (the
// parts between its hyphens, «стало- быть») is a word on its own, where a
// real hyphenated form may be; the others, most of them misreadings of a
// scanned print or old forms, are joined without a question, as an
// unanswered question joins them.
enum class Questions { kEvery, kPlausible };

// Decides every "^" of the source into the target: joined, "-", "#" or left
// as it is (a word longer than kLongestBrokenWord keeps its mark, unasked).
// `speller` is null when it did not pass its self-test; `asker` answers what
// neither it nor the book decides, and the pass teaches the speller every
// answer given but a mark (answer_memory.h).
void RemoveHyphenation(WorkingTexts& texts, SpellEngine* speller, Asker& asker,
                       BookSearch search = BookSearch::kIndexed,
                       Questions questions = Questions::kEvery);

#endif  // VERNA_PASSES_DEHYPHENATION_DEHYPHENATION_H_
