// The save of a file's turn: the output made whole in a new file beside
// NAME.out and renamed into its place, so that an earlier NAME.out is never
// written through or cut short, whatever stands at its name.
#ifndef VERNA_DRIVER_SAVE_H_
#define VERNA_DRIVER_SAVE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

// Begins the output `name` before the input is worked on. Null, with the
// message and the reason, when it cannot be made.
OutputFile* StartOutput(const std::string& name);

// Writes `length` bytes of text, each line feed as CR LF, flushes them to
// the disk and puts them in the output's place. A failed write says so and
// why, leaves the output's name as it was before the run, and returns false.
bool SaveOutputText(OutputFile** output, const std::string& name, const uint8_t* text,
                    std::size_t length);

// The end of a save whose bytes went through WriteOutputBytes: `written`
// when all of them were, else `problem` says why. Flushed and put in place
// as SaveOutputText's text is, with the same messages when that fails.
// After a stop the new file is removed unsaid and the name left as it was.
bool FinishOutputBytes(OutputFile** output, const std::string& name, bool written,
                       FileProblem problem);

// The end of a turn whose output was not saved (an empty input, a stop, no
// memory): an empty output takes the name's place. False, with the message,
// when it could not.
bool EndOutput(OutputFile** output, const std::string& name);

// The end of a turn that writes nothing: the name stays as it was.
void DropOutput(OutputFile** output);

#endif  // VERNA_DRIVER_SAVE_H_
