#include "driver/save.h"

#include "charset/cp866.h"
#include "platform/console.h"

namespace {

constexpr auto kCreateError = Cp866("\nОшибка создания OUT...\n");
constexpr auto kWriteError = Cp866("\nОшибка записи OUT...\n");

// Renames the new file into place; one that cannot take the name (a folder
// put there meanwhile) is removed, and the output counts as not created.
void PlaceOutput(OutputFile** output) {
  if (!PlaceOutputFile(*output)) ConsoleWrite(kCreateError);
  *output = nullptr;
}

}  // namespace

OutputFile* StartOutput(const std::string& name) {
  OutputFile* output = BeginOutputFile(name.c_str());
  if (output == nullptr) ConsoleWrite(kCreateError);
  return output;
}

void SaveOutputText(OutputFile** output, const uint8_t* text, std::size_t length) {
  if (WriteOutputText(*output, text, length) && FlushOutputFile(*output)) {
    PlaceOutput(output);
    return;
  }
  ConsoleWrite(kWriteError);
  DiscardOutputFile(*output);
  *output = nullptr;
}

void EndOutput(OutputFile** output) {
  if (*output != nullptr) PlaceOutput(output);
}
