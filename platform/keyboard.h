// One key read from the user, without echo and without waiting for Enter.
#ifndef VERNA_PLATFORM_KEYBOARD_H_
#define VERNA_PLATFORM_KEYBOARD_H_

#include "charset/cp866.h"

// The character of the next key as a cp866 byte (0 to 255), kNoCharacter
// for a key without one (an arrow, a function key, a character cp866
// lacks), kInputEnded for an input that has ended. A terminal is put in raw
// mode for the key and always restored; from a pipe or a file, one
// character is read. A signal that arrives meanwhile does not cut the wait
// short.
int ReadKey();

#endif  // VERNA_PLATFORM_KEYBOARD_H_
