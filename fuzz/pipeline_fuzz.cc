// A whole file's turn on any bytes, the passes in the driver's order over
// buffers of twice the loaded size: the code-page step, layout, dehyphenation
// (without the speller; the user answers keep, join and mark in turn), line
// cleanup and the save's trim. Each step keeps its promises to the next:
// the layout output's form, dehyphenation writing no more than it reads,
// and a saved text without NUL or carriage return that ends with exactly
// one line feed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/cleanup.h"
#include "passes/codepage.h"
#include "passes/dehyphenation.h"
#include "passes/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // the driver passes an empty file over
  StartTurn(AsString(data, size));

  RunCodePageStep();
  Cursor = TargetLength = 0;
  NormalizeLayout();
  FinishPass();
  RequireLayoutOutput(SourceString());

  const int64_t layout_length = SourceLength;
  Cursor = TargetLength = 0;
  RemoveHyphenation();
  FinishPass();
  Require(SourceLength <= layout_length, "dehyphenation writes no more than it reads");

  CleanText();
  TrimTarget();
  Require(!MemoryExhausted, "the texts grow as the passes need");
  const std::string saved = TargetString();
  Require(TargetText[TargetLength] == 0, "the saved text is NUL-terminated");
  Require(saved.find('\0') == std::string::npos && saved.find('\r') == std::string::npos,
          "the saved text holds no NUL and no carriage return");
  if (!saved.empty()) {
    Require(saved.back() == '\n', "the saved text ends with a line feed");
    Require(saved.size() == 1 || (saved[saved.size() - 2] != '\n' && saved[saved.size() - 2] != ' '),
            "the saved text ends with exactly one line feed, no space before it");
  }
  return 0;
}
