#include "platform/shell.h"

// A Windows name holds no '"', so one pair of quotes keeps it whole: blanks,
// "&", "|", "<", ">" and "^" are all plain inside them.
std::string ShellQuoted(const std::string& word) { return "\"" + word + "\""; }
