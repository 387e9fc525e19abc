// Prepares the speller module's dictionary at build time from a Hunspell
// UTF-8 dictionary: both files in cp1251, the words the module is given,
// and "BREAK 0", so that Hunspell never accepts a form by splitting it at a
// hyphen; the module decides hyphenated forms itself. Then every form the
// prepared dictionary holds, for the module to judge plain words by
// (dictionary_forms_maker.h); a dictionary whose affixes the expansion cannot
// follow gets an empty forms file, and the module asks Hunspell instead.
//
//   verna_prepare_dictionary IN.aff IN.dic OUT.aff OUT.dic OUT.forms
#include <cstdio>
#include <string>

#include "proofing/cp1251_text.h"
#include "proofing/dictionary_forms_maker.h"

namespace {

bool ReadFile(const char* path, std::string* text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text->append(block, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Converts line by line, so that an error names its line.
bool ConvertLines(const char* name, const std::string& utf8, bool affixes, std::string* out) {
  std::size_t start = 0;
  int number = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    start = end + 1;
    ++number;
    if (affixes && line.compare(0, 4, "SET ") == 0) {
      line = "SET microsoft-cp1251";
    } else if (affixes && line.compare(0, 5, "BREAK") == 0) {
      continue;
    }
    std::string converted;
    if (!Cp1251FromUtf8(line, &converted)) {
      std::fprintf(stderr, "%s:%d: not UTF-8 text that cp1251 can hold\n", name, number);
      return false;
    }
    *out += converted;
    *out += '\n';
  }
  if (affixes) *out += "BREAK 0\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s IN.aff IN.dic OUT.aff OUT.dic OUT.forms\n", argv[0]);
    return 2;
  }
  std::string prepared[2];
  for (int i = 0; i < 2; ++i) {
    std::string utf8;
    if (!ReadFile(argv[1 + i], &utf8)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[1 + i]);
      return 1;
    }
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
    if (!ConvertLines(argv[1 + i], utf8, i == 0, &prepared[i])) return 1;
    if (!WriteFile(argv[3 + i], prepared[i])) {
      std::fprintf(stderr, "%s: cannot write\n", argv[3 + i]);
      return 1;
    }
  }
  std::string forms;
  if (!MakeDictionaryForms(prepared[0], prepared[1], &forms)) {
    std::fprintf(stderr, "%s: affixes the form table cannot follow; Hunspell judges every word\n",
                 argv[1]);
  }
  if (!WriteFile(argv[5], forms)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[5]);
    return 1;
  }
  return 0;
}
