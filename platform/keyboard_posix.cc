#include "platform/keyboard.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "charset/cp866.h"

namespace {

constexpr int kNoCharacter = -1;
constexpr int kNoByte = -1;
constexpr uint8_t kEscape = 0x1B;

// Bytes read ahead while telling UTF-8 from cp866, handed out again first
// (last in, first out).
uint8_t pending_bytes[4];
int pending_count = 0;

// One byte of standard input, or kNoByte at its end (or, with a terminal
// timeout, when no byte came). A signal's interruption is no end: the read
// goes on.
int NextByte() {
  if (pending_count > 0) return pending_bytes[--pending_count];
  uint8_t b = 0;
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, &b, 1);
    if (count == 1) return b;
    if (count < 0 && errno == EINTR) continue;
    return kNoByte;
  }
}

void PutBack(int b) {
  if (b != kNoByte && pending_count < 4) pending_bytes[pending_count++] = static_cast<uint8_t>(b);
}

// One character as a cp866 byte. UTF-8 is decoded and mapped through the
// cp866 table; a byte that starts no valid UTF-8 sequence is taken as cp866
// itself, so cp866 input answers too ("н" 0xAD, "Н" 0x8D and "№" 0xFC are
// never UTF-8 lead bytes).
int ReadCharacter() {
  const int lead = NextByte();
  if (lead == kNoByte) return kNoCharacter;
  if (lead < 0x80) return lead;
  int follow_count = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow_count = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow_count = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow_count = 3;
    c = lead & 0x07;
  } else {
    return lead;
  }
  int follow[3] = {};
  for (int i = 0; i < follow_count; ++i) {
    follow[i] = NextByte();
    if (follow[i] == kNoByte || follow[i] < 0x80 || follow[i] > 0xBF) {
      for (int j = i; j >= 0; --j) PutBack(follow[j]);
      return lead;
    }
    c = (c << 6) | static_cast<char32_t>(follow[i] & 0x3F);
  }
  const uint8_t cp866 = UnicodeToCp866(c);
  return cp866 != 0 ? cp866 : kNoCharacter;
}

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
      if (b == kNoByte) break;
      if (b >= 0x40 && b <= 0x7E && !(introducer == '[' && i == 0 && b == '[')) break;
    }
  } else if (introducer != kNoByte) {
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
