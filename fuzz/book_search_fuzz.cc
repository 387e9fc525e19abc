// A whole file's turn on any bytes, as in pipeline_fuzz, twice: with the
// book searched through dehyphenation's index of its words, and by
// scanning with FindWholeWord at every mark, as the search is written.
// Both must write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/clean_book.h"

namespace {

std::string CleanedTurn(const std::string& bytes, BookSearch search) {
  WorkingTexts texts;
  LoadSource(texts, bytes);
  TurnAboutAsker asker;
  BookHelpers helpers;
  helpers.asker = &asker;
  helpers.book_search = search;
  Require(CleanBook(texts, helpers), "the texts grow as the steps need");
  return SourceString(texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // the driver passes an empty file over
  const std::string bytes = AsString(data, size);
  Require(CleanedTurn(bytes, BookSearch::kIndexed) == CleanedTurn(bytes, BookSearch::kScanned),
          "the index decides as the scan");
  return 0;
}
