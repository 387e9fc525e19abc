#include "platform/keyboard.h"

#include <conio.h>
#include <windows.h>

#include <cstdint>

#include "charset/cp866.h"

namespace {

// Bytes read ahead while telling UTF-8 from cp866, handed out again first.
uint8_t pending_bytes[4];
int pending_count = 0;

int NextPipedByte() {
  if (pending_count > 0) return pending_bytes[--pending_count];
  uint8_t b = 0;
  DWORD got = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &b, 1, &got, nullptr) || got != 1) {
    return kNoInputByte;
  }
  return b;
}

void PutBack(int b) {
  if (b != kNoInputByte && pending_count < 4) pending_bytes[pending_count++] = static_cast<uint8_t>(b);
}

}  // namespace

int ReadKey() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
    // Answers piped in: one character a question, as on every system.
    return ReadCp866Character(NextPipedByte, PutBack);
  }
  // The console's own key, in its OEM code page; a special key comes as
  // 0 or 0xE0 followed by its code, and has no character.
  const int key = _getch();
  if (key == 0 || key == 0xE0) {
    _getch();
    return kNoCharacter;
  }
  return key;
}
