// The layout pass on any text the code-page step can leave (no NUL, no
// carriage return): its output keeps the promises of one paragraph a line
// (see RequireLayoutOutput), and a book found to have a left margin comes
// out as the line rules alone make the same book without it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/layout/layout.h"
#include "passes/layout/layout_decision.h"
#include "passes/layout/pages.h"
#include "tests/cut_margin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = WithoutNulAndCr(AsString(data, size));
  WorkingTexts texts;
  LoadSource(texts, text);
  NormalizeLayout(texts);
  Require(!texts.MemoryExhausted, "the target grows as the pass needs");
  Require(texts.Cursor == texts.SourceLength, "the whole text is read");
  FinishPass(texts);
  const std::string out = SourceString(texts);
  RequireLayoutOutput(out);

  // The layout reads the book without its page numbers.
  std::string paged = text;
  paged.resize(static_cast<std::size_t>(DropPageNumbers(
      reinterpret_cast<uint8_t*>(&paged[0]), static_cast<int64_t>(paged.size()))));
  const BookLayout book = DecideBookLayout(reinterpret_cast<const uint8_t*>(paged.data()),
                                          static_cast<int64_t>(paged.size()));
  if (book.margin > 0) {
    WorkingTexts cut;
    LoadSource(cut, CutMargin(paged, static_cast<std::size_t>(book.margin)));
    // The same decisions but the margin: which lines keep their ends was
    // read from the book as a whole, margin and all.
    BookLayout without_margin = book;
    without_margin.margin = 0;
    NormalizeLayoutAs(cut, without_margin);
    FinishPass(cut);
    Require(SourceString(cut) == out, "a margin book reads as the same book without its margin");
  }
  return 0;
}
