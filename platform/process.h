// Starting a program as a child with its standard input and output on pipes,
// signalling it and collecting its output and exit status. The end-to-end
// tests run the built program through it.
#ifndef VERNA_PLATFORM_PROCESS_H_
#define VERNA_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

struct ChildProcess {
  int64_t id = -1;
  int64_t input = -1;   // our end of the child's standard input
  int64_t output = -1;  // our end of the child's standard output
  int64_t group = -1;   // where the system addresses console events
};

struct ChildResult {
  bool exited = false;  // false when a signal ended it
  int exit_status = -1;
  std::string output;
};

// Starts args[0] with `args` in `folder`, the environment of this process
// with `environment` ("NAME=value") added over it. The child's standard
// error is this process's, or the file `error_path` when one is named.
bool StartChild(const std::vector<std::string>& args, const std::string& folder,
                const std::vector<std::string>& environment, ChildProcess* child,
                std::string* error, const std::string& error_path = "");

bool WriteToChild(ChildProcess* child, const std::string& bytes);
void CloseChildInput(ChildProcess* child);

// Reads the child's output into `output` until it holds `marker` or the
// output ends; true when the marker came.
bool ReadChildOutputUntil(ChildProcess* child, const std::string& marker,
                          std::string* output);

// Sends the interrupt signal, or the termination signal.
bool SignalChild(const ChildProcess& child, bool terminate);

// Ends the child at once, with no chance to tidy up: SIGKILL, or
// TerminateProcess.
bool KillChild(const ChildProcess& child);

// Reads the rest of the output and waits for the child to end.
ChildResult FinishChild(ChildProcess* child, std::string output_so_far = "");

// Sets or removes a variable of this process's environment, for what the
// tests start or read next.
void SetEnvironmentEntry(const char* name, const char* value);
void RemoveEnvironmentEntry(const char* name);

#endif  // VERNA_PLATFORM_PROCESS_H_
