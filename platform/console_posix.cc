#include "platform/console.h"

#include <errno.h>
#include <string.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <initializer_list>

namespace {

// Set once at start-up, before any signal handler can run.
bool console_is_utf8 = false;

void WriteAll(int descriptor, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(descriptor, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a closed console is no reason to stop the work
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// "ru_RU.UTF-8", "C.utf8", "ru_RU.UTF-8@euro": the codeset between the "."
// and an "@", in any case.
bool NamesUtf8(const char* locale) {
  const char* codeset = strchr(locale, '.');
  if (codeset == nullptr) return false;
  ++codeset;
  const std::size_t length = strcspn(codeset, "@");
  return (length == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
         (length == 4 && strncasecmp(codeset, "UTF8", 4) == 0);
}

// The variables are read as the C library would choose among them, but the
// locale itself is never asked for: a UTF-8 locale that is named and not
// installed (common in containers) still has a UTF-8 terminal behind it.
bool ConsoleLocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && value[0] != '\0') return NamesUtf8(value);
  }
  return false;
}

}  // namespace

void InitConsole() {
  console_is_utf8 =
      ConsoleLocaleIsUtf8(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

namespace {

void WriteCp866(int descriptor, const char* cp866, std::size_t length) {
  if (!console_is_utf8) {
    WriteAll(descriptor, cp866, length);
    return;
  }
  // Converted in pieces on the stack: no allocation, so a signal handler may
  // use it too.
  char utf8[1024];
  std::size_t used = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (used + 3 > sizeof utf8) {
      WriteAll(descriptor, utf8, used);
      used = 0;
    }
    const auto b = static_cast<unsigned char>(cp866[i]);
    const char32_t c = b < 0x80 ? b : kCp866ToUnicode[b - 0x80];
    if (c < 0x80) {
      utf8[used++] = static_cast<char>(c);
    } else if (c < 0x800) {
      utf8[used++] = static_cast<char>(0xC0 | (c >> 6));
      utf8[used++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8[used++] = static_cast<char>(0xE0 | (c >> 12));
      utf8[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8[used++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  WriteAll(descriptor, utf8, used);
}

}  // namespace

void ConsoleWrite(const char* cp866, std::size_t length) {
  WriteCp866(STDOUT_FILENO, cp866, length);
}

void ConsoleWriteRaw(const char* bytes, std::size_t length) {
  WriteAll(STDOUT_FILENO, bytes, length);
}

void ErrorWrite(const char* cp866, std::size_t length) {
  WriteCp866(STDERR_FILENO, cp866, length);
}

void ErrorWriteName(const std::string& name) {
  const std::string shown = ShownName(name);
  WriteAll(STDERR_FILENO, shown.data(), shown.size());
}
