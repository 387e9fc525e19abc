// The run's options: the arguments before the first file or mask, each a
// "/" and a name in any case. An option the program does not know is
// passed over; the first argument that is no option begins the files.
#ifndef VERNA_DRIVER_OPTIONS_H_
#define VERNA_DRIVER_OPTIONS_H_

#include "driver/output_kinds.h"
#include "passes/dehyphenation/dehyphenation.h"

struct RunOptions {
  Questions questions = Questions::kEvery;  // "/few": kPlausible
  bool utf8_text = false;                   // "/utf8": every .out in UTF-8
  // "/fb2" and "/epub": the e-books, in place of the .out.
  bool fb2 = false;
  bool epub = false;
};

// Reads the options from argv[1] on into `options`; returns the index of
// the first argument that is no option (argc when there is none). A stop
// asked for meanwhile ends the reading.
int ParseOptions(int argc, char** argv, RunOptions* options);

// Whether the run writes e-books, and then no .out.
bool WritesEbooks(const RunOptions& options);

// Whether each file's turn writes an output of `kind`.
bool AsksForOutput(const RunOptions& options, OutputKind kind);

// Whether the first argument after the options asks for the help.
bool AsksForHelp(int argc, char** argv);

#endif  // VERNA_DRIVER_OPTIONS_H_
