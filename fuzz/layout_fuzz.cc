// The layout pass on any text the code-page step can leave (no NUL, no
// carriage return): its output keeps the promises of one paragraph a line
// (see RequireLayoutOutput).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  LoadSource(WithoutNulAndCr(AsString(data, size)));
  NormalizeLayout();
  Require(!MemoryExhausted, "the target grows as the pass needs");
  Require(Cursor == SourceLength, "the whole text is read");
  FinishPass();
  RequireLayoutOutput(SourceString());
  return 0;
}
