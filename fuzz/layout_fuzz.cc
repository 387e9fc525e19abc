// The layout pass on any text the code-page step can leave (no NUL, no
// carriage return): its output keeps the promises of one paragraph a line
// (see RequireLayoutOutput).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WorkingTexts texts;
  LoadSource(texts, WithoutNulAndCr(AsString(data, size)));
  NormalizeLayout(texts);
  Require(!texts.MemoryExhausted, "the target grows as the pass needs");
  Require(texts.Cursor == texts.SourceLength, "the whole text is read");
  FinishPass(texts);
  RequireLayoutOutput(SourceString(texts));
  return 0;
}
