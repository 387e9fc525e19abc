/*
 * Converts in place by giving OemToCharBuffA one buffer as both source and destination.
 */
#include "platform/oem_to_ansi.h"

#include <windows.h>

void OemToAnsiInPlace(char* text, std::size_t length) {
  OemToCharBuffA(text, text, static_cast<DWORD>(length));
}
