// ReadRegistryString over a settings-store file made of the input: whatever
// the file holds, a read either fails and leaves the buffer as it was, or
// fills it with a NUL-terminated text that fits; a read into a small buffer
// that succeeds gives the start of what a large one gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/process.h"
#include "spell/spell_engine.h"

namespace {

constexpr int32_t kLargeSize = 1024;
constexpr int32_t kSmallSize = 8;
constexpr char kUntouched = '\xA5';

// The store's file, named to the store's readers once.
const char* StorePath() {
  static const char* path = [] {
    const char* made = TemporaryFilePath(".reg");
    SetEnvironmentEntry("VERNA_REGISTRY", made);
    return made;
  }();
  return path;
}

// The text read, or null; the buffer's bytes are checked either way.
const char* Read(const char* key, const char* value, char* buffer, int32_t size) {
  std::memset(buffer, kUntouched, static_cast<std::size_t>(size));
  const char* answer = ReadRegistryString(RegistryRoot::kLocalMachine, key, value, buffer, size);
  if (answer == nullptr) {
    for (int32_t i = 0; i < size; ++i) {
      Require(buffer[i] == kUntouched, "a failed read leaves the buffer as it was");
    }
    return nullptr;
  }
  Require(answer == buffer, "a read gives back the buffer");
  Require(std::memchr(buffer, 0, static_cast<std::size_t>(size)) != nullptr,
          "the text ends within the buffer");
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  {
    std::ofstream store(StorePath(), std::ios::binary | std::ios::trunc);
    store.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const char* const lookups[][2] = {
      {"Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal", "Engine"},
      {"Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal", "Dictionary"},
      {"Software\\Microsoft\\Shared Tools\\Proofing Tools\\", "Custom Dictionaries\\1"},
      {"Software\\Test", ""},
  };
  for (const auto& lookup : lookups) {
    char large[kLargeSize];
    char small[kSmallSize];
    const char* whole = Read(lookup[0], lookup[1], large, kLargeSize);
    const char* start = Read(lookup[0], lookup[1], small, kSmallSize);
    if (start == nullptr) continue;
    Require(whole != nullptr, "what a small buffer takes, a large one takes too");
    Require(std::strncmp(whole, start, std::strlen(start)) == 0,
            "a small buffer gets the start of the same text");
  }
  return 0;
}
