/*
 * Replaces bytes from 0x80 up through a table whose entry 0 stands for 0x80, leaving ASCII alone.
 */
#include "platform/oem_to_ansi.h"

#include <cstdint>

#include "charset/cp866.h"

void OemToAnsiInPlace(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x80) text[i] = static_cast<char>(kCp866ToCp1251[b - 0x80]);
  }
}
