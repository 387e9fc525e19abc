/*
 * Serves registry lookups from a text file. OpenRegistryKey reads the whole store, splits it into
 * trimmed lines and gathers the values of one key into a RegistryKey, so later changes to the file
 * do not show in a key already open. Value lines go through ParseValueLine, which decodes the data
 * to the bytes that ReadRegistryValue later copies out. The caller owns the key until
 * CloseRegistryKey deletes it.
 */
#include "platform/registry.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/regular_file.h"

struct RegistryValue {
  // Empty for the key's unnamed value, the one written with @.
  std::string name;
  RegistryValueKind kind;
  // The bytes as a caller receives them: a text includes its final NUL, a number is 4 bytes,
  // lowest first.
  std::string data;
};

struct RegistryKey {
  std::vector<RegistryValue> values;
};

namespace {

constexpr char kLocalMachineName[] = "HKEY_LOCAL_MACHINE\\";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// VERNA_REGISTRY, else verna.reg beside the executable, else the system's.
std::string StorePath() {
  // A path named here is taken without checking that it exists, so a wrong one makes the open fail
  // rather than fall back to the other places.
  const char* named = getenv("VERNA_REGISTRY");
  if (named != nullptr && named[0] != '\0') return named;
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length > 0) {
    // readlink writes no NUL, so the length sets the end. The cut keeps the last slash:
    // /opt/bin/tool gives /opt/bin/verna.reg.
    std::string path(executable, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    path += "verna.reg";
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return "/etc/verna/verna.reg";
}

// A store that is a FIFO or a device is one that cannot be read: an open
// of it could wait for good, and a read of /dev/zero would never end.
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::FILE* file = OpenRegularFile(path.c_str());
  if (file == nullptr) return false;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text->append(block, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

// Dropping the carriage return too lets files with Windows line ends parse like the others.
std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// A quoted text at `at` with the escapes \\ and \"; `at` ends past the
// closing quote. False when the quote is not closed.
bool ParseQuoted(const std::string& line, std::size_t* at, std::string* text) {
  if (*at >= line.size() || line[*at] != '"') return false;
  for (std::size_t i = *at + 1; i < line.size(); ++i) {
    // Whatever follows the backslash is taken as it stands, so an escaped quote does not end the
    // text.
    if (line[i] == '\\' && i + 1 < line.size()) {
      text->push_back(line[++i]);
    } else if (line[i] == '"') {
      *at = i + 1;
      return true;
    } else {
      text->push_back(line[i]);
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseDword(const std::string& digits, std::string* data) {
  // Eight hex digits are the most that fit 32 bits; fewer are read as a number with leading zeros
  // left out.
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t value = 0;
  for (char c : digits) {
    if (HexDigit(c) < 0) return false;
    value = value << 4 | static_cast<uint32_t>(HexDigit(c));
  }
  // Lowest byte first, whatever the machine's own order: 1f4 is stored as F4 01 00 00.
  for (int i = 0; i < 4; ++i) data->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return true;
}

// "hex:01,02,..." bytes, which may go on over lines ending in a backslash.
bool ParseHex(const std::vector<std::string>& lines, std::size_t* line_index,
              std::string bytes_text, std::string* data) {
  // Each round takes one line. The index is left on the last line used, so the caller's loop
  // resumes after the value: "01,02,\" followed by "03" gives three bytes and moves the index by
  // one. A digit without a partner fails the whole value.
  for (;;) {
    bytes_text = Trimmed(bytes_text);
    const bool goes_on = !bytes_text.empty() && bytes_text.back() == '\\';
    if (goes_on) bytes_text.pop_back();
    std::size_t i = 0;
    while (i < bytes_text.size()) {
      if (bytes_text[i] == ',' || bytes_text[i] == ' ' || bytes_text[i] == '\t') {
        ++i;
      } else if (i + 1 < bytes_text.size() && HexDigit(bytes_text[i]) >= 0 &&
                 HexDigit(bytes_text[i + 1]) >= 0) {
        data->push_back(static_cast<char>(HexDigit(bytes_text[i]) * 16 + HexDigit(bytes_text[i + 1])));
        i += 2;
      } else {
        return false;
      }
    }
    if (!goes_on || *line_index + 1 >= lines.size()) return true;
    bytes_text = lines[++*line_index];
  }
}

// A later line replaces an earlier one of the same name, kind and spelling included. This keeps
// names unique within a key, which lets RemoveValue and ReadRegistryValue stop at the first match.
void SetValue(RegistryKey* key, RegistryValue value) {
  for (RegistryValue& held : key->values) {
    if (SameIgnoringAsciiCase(held.name, value.name)) {
      held = std::move(value);
      return;
    }
  }
  key->values.push_back(std::move(value));
}

void RemoveValue(RegistryKey* key, const std::string& name) {
  for (std::size_t i = 0; i < key->values.size(); ++i) {
    if (SameIgnoringAsciiCase(key->values[i].name, name)) {
      key->values.erase(key->values.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// One value line of the key being read: "name"=..., or @=... for the
// key's unnamed value. Lines it cannot read are passed over.
void ParseValueLine(const std::vector<std::string>& lines, std::size_t* line_index,
                    RegistryKey* key) {
  // The line must not be empty, as its first character is read unchecked; OpenRegistryKey skips
  // empty lines before calling.
  const std::string& line = lines[*line_index];
  RegistryValue value;
  std::size_t at = 0;
  if (line[0] == '@') {
    at = 1;
  } else if (!ParseQuoted(line, &at, &value.name)) {
    return;
  }
  if (at >= line.size() || line[at] != '=') return;
  const std::string data = Trimmed(line.substr(at + 1));
  // A bare minus sign deletes a value set by an earlier line.
  if (data == "-") {
    RemoveValue(key, value.name);
    return;
  }
  if (!data.empty() && data[0] == '"') {
    std::size_t end = 0;
    // Anything after the closing quote rejects the line. The data "C:\\x" is stored as five bytes:
    // C, colon, one backslash, x and the NUL.
    if (!ParseQuoted(data, &end, &value.data) || end != data.size()) return;
    value.data.push_back('\0');
    value.kind = RegistryValueKind::kText;
  } else if (data.compare(0, 6, "dword:") == 0) {
    if (!ParseDword(data.substr(6), &value.data)) return;
    value.kind = RegistryValueKind::kNumber;
  } else if (data.compare(0, 3, "hex") == 0 && data.find(':') != std::string::npos) {
    if (!ParseHex(lines, line_index, data.substr(data.find(':') + 1), &value.data)) return;
    value.kind = RegistryValueKind::kOther;
  } else {
    return;
  }
  SetValue(key, std::move(value));
}

}  // namespace

RegistryKey* OpenRegistryKey(RegistryRoot root, const char* path) {
  if (root != RegistryRoot::kLocalMachine || path == nullptr) return nullptr;
  std::string text;
  if (!ReadWholeFile(StorePath(), &text)) return nullptr;
  // Some editors put a UTF-8 byte order mark first, which would make the header comparison below
  // fail.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  std::vector<std::string> lines;
  std::size_t start = 0;
  // Equality is let through so that an empty text still yields one empty line; the last round sets
  // start past the size and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Trimmed(text.substr(start, end - start)));
    start = end + 1;
  }
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  if (first == lines.size() ||
      (lines[first] != "REGEDIT4" && lines[first] != "Windows Registry Editor Version 5.00")) {
    return nullptr;
  }

  const std::string wanted = std::string(kLocalMachineName) + path;
  // The trailing backslash keeps a sibling out: Software\Verna2 is not under Software\Verna.
  const std::string wanted_parent = wanted + "\\";
  bool found = false;
  bool in_wanted = false;
  RegistryKey key;
  for (std::size_t i = first + 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::string name = line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      // A key named "[-...]" is one being deleted, not one that exists.
      in_wanted = !name.empty() && name[0] != '-' && SameIgnoringAsciiCase(name, wanted);
      const bool under_wanted =
          !name.empty() && name[0] != '-' && name.size() > wanted_parent.size() &&
          SameIgnoringAsciiCase(name.substr(0, wanted_parent.size()), wanted_parent);
      // A key that appears only as the parent of another section still exists, so it opens with no
      // values.
      found = found || in_wanted || under_wanted;
      continue;
    }
    // Passing the index lets a hex value consume its continuation lines. Sections that repeat the
    // wanted key all add to the same set of values.
    if (in_wanted && (line[0] == '"' || line[0] == '@')) ParseValueLine(lines, &i, &key);
  }
  if (!found) return nullptr;
  return new RegistryKey(std::move(key));
}

bool ReadRegistryValue(RegistryKey* key, const char* name, uint8_t* data, uint32_t* size,
                       RegistryValueKind* kind) {
  if (key == nullptr || name == nullptr) return false;
  for (const RegistryValue& value : key->values) {
    if (!SameIgnoringAsciiCase(value.name, name)) continue;
    // Here *size is still the capacity: a text of three characters needs 4 bytes, counting its
    // NUL.
    if (value.data.size() > *size) return false;
    memcpy(data, value.data.data(), value.data.size());
    *size = static_cast<uint32_t>(value.data.size());
    *kind = value.kind;
    return true;
  }
  return false;
}

void CloseRegistryKey(RegistryKey* key) { delete key; }

std::string SettingsStoreName() { return StorePath(); }
