// A whole file's turn on any bytes, the steps in their order over buffers of
// twice the loaded size (without the speller; the user answers keep, join
// and mark in turn), to the text the save writes. Each step keeps its
// promises to the next: the layout output's form, dehyphenation writing no
// more than it reads, and a saved text without NUL or carriage return that
// ends with exactly one line feed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "passes/clean_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // the driver passes an empty file over
  WorkingTexts texts;
  LoadSource(texts, AsString(data, size));
  TurnAboutAsker asker;
  BookHelpers helpers;
  helpers.asker = &asker;

  int64_t layout_length = 0;
  for (const BookStepRow& row : kBookSteps) {
    const BookStep step = row.step;
    Require(RunBookStep(step, texts, helpers), "the texts grow as the steps need");
    if (step == BookStep::kLayout) {
      RequireLayoutOutput(SourceString(texts));
      layout_length = texts.SourceLength;
    }
    if (step == BookStep::kDehyphenation) {
      Require(texts.SourceLength <= layout_length, "dehyphenation writes no more than it reads");
    }
  }

  const std::string saved = SourceString(texts);
  Require(texts.SourceText[texts.SourceLength] == 0, "the saved text is NUL-terminated");
  Require(saved.find('\0') == std::string::npos && saved.find('\r') == std::string::npos,
          "the saved text holds no NUL and no carriage return");
  if (!saved.empty()) {
    Require(saved.back() == '\n', "the saved text ends with a line feed");
    Require(saved.size() == 1 || (saved[saved.size() - 2] != '\n' && saved[saved.size() - 2] != ' '),
            "the saved text ends with exactly one line feed, no space before it");
  }
  return 0;
}
