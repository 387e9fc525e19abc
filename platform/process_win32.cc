/*
 * Runs a child through CreateProcess with two anonymous pipes, keeping the handles as integers in
 * ChildProcess. StartChild first flattens the environment into one block and the arguments into
 * one command line, then passes on the child's pipe ends by inheritance. The id field holds the
 * process handle, while group holds the process id that console events address. FinishChild comes
 * last, since it closes the handle KillChild works through.
 */
#include "platform/process.h"

#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Quotes one argument so that the C runtime's parser gives it back as it is.
std::string QuoteArgument(const std::string& arg) {
  // Backslashes alone need no quoting, so C:\a\b passes unchanged. An empty argument does need
  // quotes, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: each is doubled and one more escapes the quote,
    // so one backslash and a quote become three backslashes and a quote.
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::string NameOf(const std::string& entry) {
  // The search starts at 1 because Windows keeps entries such as "=C:=C:\work", whose name itself
  // begins with "=". Capitals make "Path" and "PATH" one name.
  std::string name = entry.substr(0, entry.find('=', 1));
  for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return name;
}

bool ReadSome(ChildProcess* child, std::string* output) {
  char buffer[65536];
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(child->output), buffer, sizeof buffer, &got,
                nullptr) ||
      got == 0) {
    return false;
  }
  output->append(buffer, got);
  return true;
}

}  // namespace

bool StartChild(const std::vector<std::string>& args, const std::string& folder,
                const std::vector<std::string>& environment, ChildProcess* child,
                std::string* error, const std::string& error_path) {
  // Each added "NAME=value" replaces an entry of the same name.
  std::vector<std::string> merged;
  char* block = GetEnvironmentStringsA();
  // The block is a run of NUL-terminated strings closed by an empty one.
  for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
    merged.push_back(entry);
  }
  FreeEnvironmentStringsA(block);
  for (const std::string& added : environment) {
    merged.erase(std::remove_if(merged.begin(), merged.end(),
                                [&](const std::string& e) { return NameOf(e) == NameOf(added); }),
                 merged.end());
    merged.push_back(added);
  }
  std::sort(merged.begin(), merged.end(),
            [](const std::string& a, const std::string& b) { return NameOf(a) < NameOf(b); });
  std::string env_block;
  for (const std::string& entry : merged) env_block += entry + '\0';
  // The second NUL in a row marks the end of the block.
  env_block += '\0';

  std::string command_line;
  for (const std::string& arg : args) command_line += QuoteArgument(arg) + " ";

  // TRUE makes the handles created with this inheritable, which both pipes and the error file
  // need.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE child_in_read, child_in_write, child_out_read, child_out_write;
  if (!CreatePipe(&child_in_read, &child_in_write, &inherit, 0) ||
      !CreatePipe(&child_out_read, &child_out_write, &inherit, 0)) {
    *error = "CreatePipe failed";
    return false;
  }
  // Our ends stay out of the child: holding the write end of its own input, it would never see
  // that input end.
  SetHandleInformation(child_in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(child_out_read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in_read;
  startup.hStdOutput = child_out_write;
  HANDLE error_file = INVALID_HANDLE_VALUE;
  if (!error_path.empty()) {
    error_file = CreateFileA(error_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  startup.hStdError =
      error_file != INVALID_HANDLE_VALUE ? error_file : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  // Under Wine a start now and then fails while many processes start at
  // once; a few more tries tell that from a program that cannot start.
  BOOL started = FALSE;
  DWORD failure = 0;
  // Five tries with 200 ms between them, so a program that cannot start costs at least 800 ms.
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // A process group of its own, so a break event reaches the child alone.
    started = CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE,
                             CREATE_NEW_PROCESS_GROUP, &env_block[0], folder.c_str(), &startup,
                             &info);
    // Saved at once, as later calls may overwrite the last error.
    if (!started) failure = GetLastError();
  }
  // Closed whether or not the start worked. An open child_out_write here would keep ReadSome from
  // ever meeting the end of the output.
  CloseHandle(child_in_read);
  CloseHandle(child_out_write);
  if (error_file != INVALID_HANDLE_VALUE) CloseHandle(error_file);
  if (!started) {
    CloseHandle(child_in_write);
    CloseHandle(child_out_read);
    *error = "CreateProcess failed (error " + std::to_string(failure) + ") for " + command_line;
    return false;
  }
  CloseHandle(info.hThread);
  child->id = reinterpret_cast<int64_t>(info.hProcess);
  child->input = reinterpret_cast<int64_t>(child_in_write);
  child->output = reinterpret_cast<int64_t>(child_out_read);
  child->group = static_cast<int64_t>(info.dwProcessId);
  return true;
}

bool WriteToChild(ChildProcess* child, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(child->input), bytes.data() + done,
                   static_cast<DWORD>(bytes.size() - done), &written, nullptr)) {
      return false;
    }
    done += written;
  }
  return true;
}

void CloseChildInput(ChildProcess* child) {
  // -1 marks an input already closed, so FinishChild may follow an earlier call.
  if (child->input != -1) CloseHandle(reinterpret_cast<HANDLE>(child->input));
  child->input = -1;
}

bool ReadChildOutputUntil(ChildProcess* child, const std::string& marker,
                          std::string* output) {
  while (output->find(marker) == std::string::npos) {
    if (!ReadSome(child, output)) return false;
  }
  return true;
}

// Windows has no way to send another process an interrupt or termination
// signal; the break event of its console group raises SIGBREAK in it.
bool SignalChild(const ChildProcess& child, bool) {
  // The flag makes no difference here. The group number equals the child's process id because it
  // was started with CREATE_NEW_PROCESS_GROUP.
  return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(child.group)) != 0;
}

bool KillChild(const ChildProcess& child) {
  // The 1 becomes the exit status FinishChild reports.
  return TerminateProcess(reinterpret_cast<HANDLE>(child.id), 1) != 0;
}

ChildResult FinishChild(ChildProcess* child, std::string output_so_far) {
  ChildResult result;
  result.output = std::move(output_so_far);
  CloseChildInput(child);
  // Emptied before the wait, or a child stuck writing to a full pipe would keep both sides
  // waiting.
  while (ReadSome(child, &result.output)) {
  }
  CloseHandle(reinterpret_cast<HANDLE>(child->output));
  child->output = -1;
  const HANDLE process = reinterpret_cast<HANDLE>(child->id);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  // No end by signal is told apart here, so a killed child also counts as exited.
  result.exited = true;
  // Codes above the int range turn negative: 0xC0000005 comes out as -1073741819.
  result.exit_status = static_cast<int>(code);
  return result;
}

// This updates the process's own environment as well as the C runtime's copy, so StartChild's
// GetEnvironmentStringsA sees the change.
void SetEnvironmentEntry(const char* name, const char* value) { _putenv_s(name, value); }

// An empty value removes the variable.
void RemoveEnvironmentEntry(const char* name) { _putenv_s(name, ""); }
