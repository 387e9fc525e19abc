// What the fuzz targets share: the fuzzer's bytes loaded as the texts a pass
// starts from, a broken promise stopping the run with its input kept, and
// the promises of the layout pass, which two targets check.
#ifndef VERNA_FUZZ_FUZZ_SUPPORT_H_
#define VERNA_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "dialogue/hyphen_question.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "passes/dehyphenation/find_whole_word.h"
#include "text/working_texts.h"

// A broken promise aborts, so that libFuzzer saves the input that broke it.
inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// The target's own file in the temporary folder, named on the first call
// and removed when the run ends (a plain array: it outlives the strings
// destroyed at exit).
inline const char* TemporaryFilePath(const char* extension) {
  static char path[1024];
  if (path[0] == '\0') {
    const std::string made = (std::filesystem::temp_directory_path() /
                              ("verna-fuzz-" + std::to_string(std::random_device{}()) + extension))
                                 .string();
    Require(made.size() < sizeof path, "the temporary file's path fits");
    made.copy(path, made.size());
    std::atexit([] { std::filesystem::remove(path); });
  }
  return path;
}

inline std::string AsString(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The bytes the code-page step never lets through: NUL and carriage return.
inline std::string WithoutNulAndCr(const std::string& bytes) {
  std::string kept;
  for (char c : bytes) {
    if (c != '\0' && c != '\r') kept += c;
  }
  return kept;
}

// The texts as the driver leaves them before a pass: `text` in the source,
// buffers of twice its size, the counters at 0.
inline void LoadSource(WorkingTexts& texts, const std::string& text) {
  Require(AllocateTexts(texts, 2 * text.size()), "the working texts are allocated");
  text.copy(reinterpret_cast<char*>(texts.SourceText), text.size());
  texts.SourceLength = static_cast<int64_t>(text.size());
  texts.SourceText[texts.SourceLength] = 0;
  StopRequested = false;
}

// The answers of a user who keeps, joins and marks in turn.
class TurnAboutAsker final : public KeyedAsker {
 public:
  int ReadAnswerKey(std::string_view, std::string_view) override { return "yn#"[given_++ % 3]; }

 private:
  int given_ = 0;
};

inline std::string SourceString(const WorkingTexts& texts) {
  return std::string(reinterpret_cast<const char*>(texts.SourceText),
                     static_cast<std::size_t>(texts.SourceLength));
}

inline std::string TargetString(const WorkingTexts& texts) {
  return std::string(reinterpret_cast<const char*>(texts.TargetText),
                     static_cast<std::size_t>(texts.TargetLength));
}

// The layout pass's output after FinishPass: no tab, form feed or NUL; never
// two spaces, a space beside a line feed, or a space or line feed first; a
// non-empty text ends with exactly one line feed.
inline void RequireLayoutOutput(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char b = text[i];
    Require(b != '\t' && b != '\f' && b != '\0', "no tab, form feed or NUL after layout");
    if (b != ' ' && b != '\n') continue;
    Require(i > 0, "layout output never begins with a space or a line feed");
    if (b == ' ') {
      Require(text[i - 1] != ' ', "never two spaces after layout");
      Require(text[i - 1] != '\n', "no space after a line feed after layout");
      Require(i + 1 < text.size() && text[i + 1] != '\n',
              "no space before a line feed or at the end after layout");
    }
  }
  if (text.empty()) return;
  Require(text.back() == '\n', "layout output ends with a line feed");
  Require(text.size() == 1 || text[text.size() - 2] != '\n',
          "layout output ends with exactly one line feed");
}

#endif  // VERNA_FUZZ_FUZZ_SUPPORT_H_
