#include "platform/shell.h"

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";  // out of the quotes, an escaped ', and back in
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
