// The speller's table of word forms, made from a fuzzed affix file and word
// list (the input's two parts, split at its first NUL), written and opened
// again, then taken with bytes of it changed: a table made holds every stem
// it was made from, and a changed one is refused or read without a byte
// outside it (the sanitizers watch every look).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "proofing/dictionary_forms.h"
#include "proofing/dictionary_forms_maker.h"

namespace {

void WriteFile(const std::string& bytes) {
  std::FILE* file = std::fopen(TemporaryFilePath(".forms"), "wb");
  Require(file != nullptr, "the temporary file can be written");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The stems of a word list, as the table takes them: each line after the
// first, up to its "/".
std::vector<std::string> Stems(const std::string& words) {
  std::vector<std::string> stems;
  std::size_t start = words.find('\n');
  while (start != std::string::npos && start + 1 < words.size()) {
    std::size_t end = words.find('\n', start + 1);
    std::string line = words.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    stems.push_back(line.substr(0, line.find('/')));
    start = end;
  }
  return stems;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input = AsString(data, size);
  const std::size_t split = input.find('\0');
  const std::string affixes = input.substr(0, split);
  const std::string words = split == std::string::npos ? "" : input.substr(split + 1);
  std::string file;
  if (!MakeDictionaryForms(affixes, words, &file)) {
    Require(file.empty(), "a refused dictionary makes no file");
    return 0;
  }
  WriteFile(file);
  DictionaryForms forms;
  Require(OpenDictionaryForms(TemporaryFilePath(".forms"), &forms), "a file made is read back");
  for (const std::string& stem : Stems(words)) {
    if (JudgeByForms(forms, stem) == FormVerdict::kUnknown) {
      Require(stem.empty(), "every stem is a form");
    }
  }
  CloseDictionaryForms(&forms);
  // The same table with bytes changed where the input's first bytes say,
  // held in a block of exactly its size, so that a look past it is caught.
  for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
    file[(data[i] * 257u + data[i + 1] * 31u) % file.size()] ^= static_cast<char>(data[i] | 1);
  }
  std::unique_ptr<char[]> changed(new char[file.size()]);
  file.copy(changed.get(), file.size());
  if (UseDictionaryForms(changed.get(), file.size(), &forms)) {
    for (const std::string& stem : Stems(words)) JudgeByForms(forms, stem);
  }
  return 0;
}
