// FindWholeWord against the plainest search there is: every place in the
// text but the first byte, the folded bytes compared one by one, the raw
// bytes on either side no in-word byte (the NUL after the text is none).
//
// Input: a byte giving the word's length (1 to 16), the word, then the text.
// The word keeps only its in-word bytes, as every form the pass searches
// for is made of them (over other bytes the search's skip past a match that
// is no whole word would pass over overlapping ones); the text drops NULs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "charset/tables.h"
#include "fuzz/fuzz_support.h"
#include "passes/dehyphenation/find_whole_word.h"

namespace {

bool IsInWordByte(uint8_t b) { return IsWordByte(b) || b == '-' || b == '\''; }

int32_t PlainSearch(const std::string& word, const std::string& text) {
  const uint8_t* t = reinterpret_cast<const uint8_t*>(text.c_str());
  const uint8_t* w = reinterpret_cast<const uint8_t*>(word.c_str());
  for (std::size_t p = 1; p + word.size() <= text.size(); ++p) {
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i) {
      same = kFoldTable[t[p + i]] == kFoldTable[w[i]];
    }
    if (same && !IsInWordByte(t[p - 1]) && !IsInWordByte(t[p + word.size()])) return 1;
  }
  return 0;
}

std::string Kept(const std::string& bytes, bool (*keep)(uint8_t)) {
  std::string kept;
  for (char c : bytes) {
    if (keep(static_cast<uint8_t>(c))) kept += c;
  }
  return kept;
}

bool IsNotNul(uint8_t b) { return b != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = 1 + data[0] % 16;
  const std::string input = AsString(data + 1, size - 1);
  const std::string word = Kept(input.substr(0, length), IsInWordByte);
  const std::string text = Kept(input.size() > length ? input.substr(length) : "", IsNotNul);
  if (word.empty()) return 0;
  Require(FindWholeWord(reinterpret_cast<const uint8_t*>(word.c_str()),
                        reinterpret_cast<const uint8_t*>(text.c_str())) ==
              PlainSearch(word, text),
          "FindWholeWord answers as the plain search");
  return 0;
}
