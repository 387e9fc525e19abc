#include "passes/dehyphenation/find_whole_word.h"

#include <cstring>

#include "charset/tables.h"

// The skip table gives each folded byte its distance from its last place
// in the word to the word's end.
int32_t FindWholeWord(const uint8_t* word, const uint8_t* text) {
  const auto word_length = static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(word)));
  const auto text_length = static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(text)));
  const int64_t last = word_length - 1;
  int32_t skip_table[256];
  for (int32_t& entry : skip_table) entry = static_cast<int32_t>(word_length);
  for (int64_t i = last; i >= 0; --i) {
    const uint8_t folded = kFoldTable[word[i]];
    if (skip_table[folded] == word_length) skip_table[folded] = static_cast<int32_t>(last - i);
  }
  int64_t p = 0;
  while (p <= text_length - word_length) {
    const uint8_t folded_end = kFoldTable[text[p + last]];
    if (folded_end != kFoldTable[word[last]]) {
      p += skip_table[folded_end];
      continue;
    }
    int64_t i = 0;
    while (i < last && kFoldTable[word[i]] == kFoldTable[text[p + i]]) ++i;
    if (i < last) {
      ++p;
      continue;
    }
    // The bounds are the raw bytes; the NUL after the text is a bound too.
    if (p >= 1 && !IsInWord(text[p - 1]) && !IsInWord(text[p + word_length])) return 1;
    p += word_length;
  }
  return 0;
}
