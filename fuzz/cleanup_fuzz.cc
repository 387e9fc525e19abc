// The line cleanup pass, with heading recognition, on any text without NUL
// that ends with a line feed (as dehyphenation and FinishPass leave it).
// Its promise: every line of the output comes from a line of the input. Each
// input line is cleaned alone, and once after a line "x" to see whether it
// is a heading; the whole output must then be those cleaned lines in order,
// empty lines at the start dropped, and before each heading the text so far
// trimmed of its trailing blank lines and spaces and followed by exactly two
// blank lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "passes/cleanup/cleanup.h"
#include "passes/cleanup/headings.h"

namespace {

std::string Clean(const std::string& text) {
  WorkingTexts texts;
  CleanupLines lines;
  Require(AllocateCleanupLines(lines), "the line buffers are allocated");
  LoadSource(texts, text);
  CleanText(texts, lines);
  Require(!texts.MemoryExhausted, "the target grows as the pass needs");
  Require(texts.Cursor == texts.SourceLength, "the whole text is read");
  return TargetString(texts);
}

struct CleanedLine {
  std::string text;
  bool heading;
};

CleanedLine CleanAlone(const std::string& line) {
  std::string alone = Clean(line + "\n");
  if (!alone.empty()) {
    Require(alone.back() == '\n', "a cleaned line ends with its line feed");
    alone.pop_back();
  }
  Require(alone.find('\n') == std::string::npos, "one line in, one line out");
  const std::string after_x = Clean("x\n" + line + "\n");
  const bool heading = after_x == "x\n\n\n" + alone + "\n";
  Require(heading || after_x == "x\n" + alone + "\n",
          "a line after another is a heading or the line itself");
  return {alone, heading};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) text += static_cast<char>(data[i]);
  }
  if (text.empty() || text.back() != '\n') text += '\n';

  std::vector<CleanedLine> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(CleanAlone(text.substr(start, end - start)));
    start = end + 1;
  }

  std::string expected;
  for (const CleanedLine& line : lines) {
    if (line.heading) {
      while (expected.size() > 1 && (expected.back() == '\n' || expected.back() == ' ')) {
        expected.pop_back();
      }
      if (!expected.empty()) expected += "\n\n\n";
    }
    expected += line.text;
    if (!expected.empty()) expected += '\n';
  }
  Require(Clean(text) == expected, "every output line comes from an input line");
  return 0;
}
