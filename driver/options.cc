/*
 * Reads the options at the front of the command line and answers which outputs they ask for. The
 * first argument that is not an option ends them, so a later one is not read here.
 */
#include "driver/options.h"

#include "platform/file_search.h"
#include "text/stop_request.h"

namespace {

// An option by its name, in any case.
bool IsOption(const char* argument, const char* name) {
  // Runs until both strings end, so a prefix fails: "/fb" against "/fb2" compares NUL with '2'.
  // Only the argument is lowered; the name must be given in lower case.
  for (; *argument != '\0' || *name != '\0'; ++argument, ++name) {
    char c = *argument;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *name) return false;
  }
  return true;
}

void ReadOption(const char* argument, RunOptions* options) {
  if (IsOption(argument, "/few")) options->questions = Questions::kPlausible;
  if (IsOption(argument, "/utf8")) options->utf8_text = true;
  if (IsOption(argument, "/fb2")) options->fb2 = true;
  if (IsOption(argument, "/epub")) options->epub = true;
}

}  // namespace

int ParseOptions(int argc, char** argv, RunOptions* options) {
  int first = 1;
  // After an interruption the index may still point at an unread option.
  while (!StopRequested && first < argc && IsOptionArgument(argv[first])) {
    ReadOption(argv[first], options);
    ++first;
  }
  return first;
}

bool WritesEbooks(const RunOptions& options) { return options.fb2 || options.epub; }

bool AsksForOutput(const RunOptions& options, OutputKind kind) {
  switch (kind) {
    case OutputKind::kText:
      return !WritesEbooks(options);
    case OutputKind::kFb2:
      return options.fb2;
    case OutputKind::kEpub:
      return options.epub;
  }
  return false;
}

bool AsksForHelp(int argc, char** argv) {
  int first = 1;
  while (first < argc && IsOptionArgument(argv[first])) ++first;
  return first < argc && IsHelpArgument(argv[first]);
}
