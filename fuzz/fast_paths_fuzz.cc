// A whole file's turn, as in pipeline_fuzz, twice on any bytes: by the
// rules alone, a byte at a time and the book searched by scanning; and with
// every fast path on, the book's index built, every text however short
// split between two threads, and the cleanup's buffer made ready beforehand
// as the driver has it. Both must write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/cleanup.h"
#include "passes/codepage.h"
#include "passes/dehyphenation.h"
#include "passes/fast_paths.h"
#include "passes/layout.h"

namespace {

std::string CleanedTurn(const std::string& bytes, bool fast) {
  FastPathsOn = fast;
  HyphenBookSearch = fast ? BookSearch::kIndexed : BookSearch::kScanned;
  StartTurn(bytes);
  RunCodePageStep();
  Cursor = TargetLength = 0;
  NormalizeLayout();
  FinishPass();
  Cursor = TargetLength = 0;
  RemoveHyphenation();
  FinishPass();
  if (fast) PrepareCleanupRoom(SourceLength);
  CleanText();
  TrimTarget();
  Require(!MemoryExhausted, "the texts grow as the passes need");
  return TargetString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // the driver passes an empty file over
  const std::string bytes = AsString(data, size);
  const int64_t split_from = SplitTextsFrom;
  const std::string plain = CleanedTurn(bytes, false);
  SplitTextsFrom = 0;
  const std::string fast = CleanedTurn(bytes, true);
  SplitTextsFrom = split_from;
  FastPathsOn = true;
  HyphenBookSearch = BookSearch::kIndexed;
  Require(fast == plain, "the fast paths write what the rules write");
  return 0;
}
