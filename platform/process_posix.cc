/*
 * Runs a child over two pipes made before fork. StartChild fills the ChildProcess that the other
 * functions work on, WriteToChild and ReadChildOutputUntil move bytes through its two descriptors,
 * and FinishChild closes the input, drains the output and reaps the process. FinishChild comes
 * last, because the output descriptor and the process id are spent after it. The group field keeps
 * its default here, as signals go by process id.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Appends what a single read gives, from one byte to a full buffer. False means the end of the
// output or a read error alike.
bool ReadSome(ChildProcess* child, std::string* output) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(static_cast<int>(child->output), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    output->append(buffer, static_cast<std::size_t>(got));
    return true;
  }
}

}  // namespace

bool StartChild(const std::vector<std::string>& args, const std::string& folder,
                const std::vector<std::string>& environment, ChildProcess* child,
                std::string* error, const std::string& error_path) {
  // A child that stops reading must not end the caller.
  signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    *error = strerror(errno);
    return false;
  }
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  // Each added "NAME=value" replaces an earlier entry of the same name.
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) merged.push_back(*entry);
  for (const std::string& added : environment) {
    // The prefix keeps its "=", so "PATH=x" replaces "PATH=/bin" but leaves "PATHEXT=y" alone.
    const std::string prefix = added.substr(0, added.find('=') + 1);
    bool replaced = false;
    for (std::string& entry : merged) {
      if (entry.compare(0, prefix.size(), prefix) == 0) {
        entry = added;
        replaced = true;
      }
    }
    if (!replaced) merged.push_back(added);
  }
  std::vector<char*> env_pointers;
  // These pointers lead into the strings of merged, which must not change from here until execve.
  for (std::string& entry : merged) env_pointers.push_back(&entry[0]);
  env_pointers.push_back(nullptr);
  std::vector<char*> arg_pointers;
  std::vector<std::string> arg_copies = args;
  for (std::string& arg : arg_copies) arg_pointers.push_back(&arg[0]);
  arg_pointers.push_back(nullptr);

  const int error_file =
      error_path.empty()
          ? -1
          : open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid < 0) {
    *error = strerror(errno);
    if (error_file >= 0) close(error_file);
    return false;
  }
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (error_file >= 0) dup2(error_file, STDERR_FILENO);
    // The child must drop its copy of to_child[1] above all: while it held that, its own standard
    // input would never reach end of file.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    // The child starts with default dispositions, as from a shell.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (chdir(folder.c_str()) != 0) _exit(126);
    // No PATH search is made, and a relative args[0] is resolved from the new folder. StartChild
    // has already succeeded by now, so a program that cannot start shows only as exit status 127
    // in FinishChild.
    execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
  }
  // With from_child[1] still open here, reading the child's output would never come to an end.
  close(to_child[0]);
  close(from_child[1]);
  if (error_file >= 0) close(error_file);
  child->id = pid;
  child->input = to_child[1];
  child->output = from_child[0];
  return true;
}

bool WriteToChild(ChildProcess* child, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(static_cast<int>(child->input),
                                  bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void CloseChildInput(ChildProcess* child) {
  if (child->input >= 0) close(static_cast<int>(child->input));
  child->input = -1;
}

bool ReadChildOutputUntil(ChildProcess* child, const std::string& marker,
                          std::string* output) {
  // The search covers what output held before the call, so a marker already there returns without
  // reading. Bytes after the marker stay in output.
  while (output->find(marker) == std::string::npos) {
    if (!ReadSome(child, output)) return false;
  }
  return true;
}

bool SignalChild(const ChildProcess& child, bool terminate) {
  return kill(static_cast<pid_t>(child.id), terminate ? SIGTERM : SIGINT) == 0;
}

bool KillChild(const ChildProcess& child) {
  return kill(static_cast<pid_t>(child.id), SIGKILL) == 0;
}

ChildResult FinishChild(ChildProcess* child, std::string output_so_far) {
  ChildResult result;
  result.output = std::move(output_so_far);
  // A child that reads its input to the end finishes only once this is closed.
  CloseChildInput(child);
  // Drained before the wait, since a child blocked on a full pipe would not end.
  while (ReadSome(child, &result.output)) {
  }
  close(static_cast<int>(child->output));
  child->output = -1;
  int status = 0;
  while (waitpid(static_cast<pid_t>(child->id), &status, 0) < 0 && errno == EINTR) {
  }
  result.exited = WIFEXITED(status);
  // An exit with 3 gives 3; an end by SIGKILL gives -9.
  result.exit_status = result.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

void SetEnvironmentEntry(const char* name, const char* value) { setenv(name, value, 1); }

void RemoveEnvironmentEntry(const char* name) { unsetenv(name); }
