#include "platform/keyboard.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "charset/cp866.h"

namespace {

constexpr uint8_t kEscape = 0x1B;

// Bytes read ahead while telling UTF-8 from cp866, handed out again first
// (last in, first out).
uint8_t pending_bytes[4];
int pending_count = 0;

// One byte of standard input, or kNoInputByte at its end (or, with a terminal
// timeout, when no byte came). A signal's interruption is no end: the read
// goes on.
int NextByte() {
  if (pending_count > 0) return pending_bytes[--pending_count];
  uint8_t b = 0;
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, &b, 1);
    if (count == 1) return b;
    if (count < 0 && errno == EINTR) continue;
    return kNoInputByte;
  }
}

void PutBack(int b) {
  if (b != kNoInputByte && pending_count < 4) pending_bytes[pending_count++] = static_cast<uint8_t>(b);
}

int ReadCharacter() { return ReadCp866Character(NextByte, PutBack); }

// After an escape byte from a terminal: the rest of the sequence that a
// special key sends (arrows, function keys, Alt with a key) is read too, so
// that none of it answers a later question.
void SkipEscapeSequence(int terminal, const termios& raw) {
  termios waiting = raw;
  waiting.c_cc[VMIN] = 0;
  waiting.c_cc[VTIME] = 1;  // a tenth of a second
  tcsetattr(terminal, TCSANOW, &waiting);
  const int introducer = NextByte();
  if (introducer == '[' || introducer == 'O') {
    for (int i = 0; i < 16; ++i) {
      const int b = NextByte();
      if (b == kNoInputByte) break;
      if (b >= 0x40 && b <= 0x7E && !(introducer == '[' && i == 0 && b == '[')) break;
    }
  } else if (introducer != kNoInputByte) {
    PutBack(introducer);
    ReadCharacter();  // Alt with a key
  }
}

int ReadTerminalKey(int terminal, const termios& saved) {
  termios raw = saved;
  // No line input, no echo, Ctrl-C and Ctrl-Z as keys, Ctrl-S and Ctrl-Q too.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(terminal, TCSANOW, &raw) != 0) return ReadCharacter();
  int key = ReadCharacter();
  if (key == kEscape) {
    SkipEscapeSequence(terminal, raw);
    key = kNoCharacter;
  }
  // Restored whatever happened meanwhile: a signal's handler returns here.
  while (tcsetattr(terminal, TCSANOW, &saved) != 0 && errno == EINTR) {
  }
  return key;
}

}  // namespace

int ReadKey() {
  termios saved = {};
  if (tcgetattr(STDIN_FILENO, &saved) == 0) {
    return ReadTerminalKey(STDIN_FILENO, saved);
  }
  return ReadCharacter();
}
