#include "driver/save.h"

#include "charset/cp866.h"
#include "driver/file_messages.h"
#include "platform/console.h"
#include "text/stop_request.h"

namespace {

constexpr auto kCreateError = Cp866("\nОшибка создания OUT...\n");
constexpr auto kWriteError = Cp866("\nОшибка записи OUT...\n");

// Renames the new file into place; one that cannot take the name (a folder
// put there meanwhile) is removed, and the output counts as not created.
bool PlaceOutput(OutputFile** output, const std::string& name) {
  FileProblem problem = FileProblem::kOther;
  const bool placed = PlaceOutputFile(*output, &problem);
  *output = nullptr;
  if (placed) return true;
  ConsoleWrite(kCreateError);
  ReportFileProblem(name, problem, LineStart::kAfterMessage);
  return false;
}

}  // namespace

OutputFile* StartOutput(const std::string& name) {
  // Starts as kOther so that the message has a reason to give whatever happens.
  FileProblem problem = FileProblem::kOther;
  OutputFile* output = BeginOutputFile(name.c_str(), &problem);
  if (output == nullptr) {
    ConsoleWrite(kCreateError);
    ReportFileProblem(name, problem, LineStart::kAfterMessage);
  }
  return output;
}

bool SaveOutputText(OutputFile** output, const std::string& name, const uint8_t* text,
                    std::size_t length) {
  FileProblem problem = FileProblem::kOther;
  const bool written = WriteOutputText(*output, text, length, &problem);
  return FinishOutputBytes(output, name, written, problem);
}

bool FinishOutputBytes(OutputFile** output, const std::string& name, bool written,
                       FileProblem problem) {
  // A stop during the save: the earlier output stays, and the write, cut
  // short or not, is no failure to report.
  if (StopRequested) {
    DropOutput(output);
    return false;
  }
  if (written && FlushOutputFile(*output, &problem)) return PlaceOutput(output, name);
  ConsoleWrite(kWriteError);
  ReportFileProblem(name, problem, LineStart::kAfterMessage);
  DiscardOutputFile(*output);
  *output = nullptr;
  return false;
}

bool EndOutput(OutputFile** output, const std::string& name) {
  // A null output counts as success: there is nothing to place.
  return *output == nullptr || PlaceOutput(output, name);
}

void DropOutput(OutputFile** output) {
  if (*output != nullptr) DiscardOutputFile(*output);
  *output = nullptr;
}
