#include "driver/driver.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charset/cp866.h"
#include "driver/save.h"
#include "passes/clean_book.h"
#include "platform/console.h"
#include "platform/file_search.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "spell/spell_engine.h"
#include "text/utf8_output.h"
#include "text/working_texts.h"

namespace {

constexpr auto kBanner = Cp866(
    "\n"
    "-----------------------------------------------------------         \n"
    "            Чистка и склейка текста (вер. 2.04)         \n"
    "         \n"
    "-----------------------------------------------------------         \n");
constexpr auto kUsage = Cp866(
    "\n"
    "Запуск: VERNA файлы         \n"
    "        файлы - имена файлов или маски файлов         \n");

constexpr auto kFileMessage = Cp866("\n Файл ");
constexpr auto kFileArrow = Cp866(" ->");
constexpr auto kLoadingMessage = Cp866("\nЗагрузка файла...");
constexpr auto kOpenError = Cp866("\nОшибка открытия TXT...\n");
constexpr auto kOwnOutputMessage =
    Cp866("\nВходной файл совпадает с выходным, пропущен...\n");
constexpr auto kMemoryError = Cp866("\nОШИБКА: не хватает памяти!\n");
constexpr auto kReadError = Cp866(": ошибка чтения файла...\n");
constexpr auto kSavingMessage = Cp866("\nСохранение файла...\n");
// Each written whole, in one write: on Windows the handler that writes it
// runs beside the pass, whose next message must not fall inside it.
constexpr auto kInterruptedMessage =
    Cp866("\n\nРабота программы прервана !\nЗавершение операции...\n");
constexpr auto kInterruptedByUserMessage =
    Cp866("\n\nРабота программы прервана пользователем!\nЗавершение операции...\n");
constexpr auto kEndOfRunMessage = Cp866("\n");

// The speller's self-test words, эксперт and уксперт, in cp1251.
constexpr char kCorrectWord[] = "\xFD\xEA\xF1\xEF\xE5\xF0\xF2";
constexpr char kMisspeltWord[] = "\xF3\xEA\xF1\xEF\xE5\xF0\xF2";

constexpr int32_t kRussian = 1049;

// The input's base name, cut at its last ".", with ".out".
std::string OutputName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".out";
}

void CloseFile(std::FILE** file) {
  if (*file != nullptr) std::fclose(*file);
  *file = nullptr;
}

// An option by its name, in any case; an option the program does not know
// is passed over.
bool IsOption(const char* argument, const char* name) {
  for (; *argument != '\0' || *name != '\0'; ++argument, ++name) {
    char c = *argument;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *name) return false;
  }
  return true;
}

enum class TurnEnd { kNextFile, kEndOfRun };

// What a file's turn needs of the run: the working texts, whose line
// buffers serve every turn, what the steps are run with, and the options.
struct Run {
  WorkingTexts texts;
  BookHelpers helpers;
  bool utf8_output = false;  // "/utf8": every output in UTF-8
};

// Whether the first argument after the options asks for the usage text.
bool AsksForHelp(int argc, char** argv) {
  int first = 1;
  while (first < argc && IsOptionArgument(argv[first])) ++first;
  return first < argc && IsHelpArgument(argv[first]);
}

// Stops the run with the memory message, leaving this file's output empty.
TurnEnd MemoryFailure(WorkingTexts& texts) {
  ConsoleWrite(kMemoryError);
  FreeTexts(texts);
  return TurnEnd::kEndOfRun;
}

TurnEnd RunFileTurn(Run& run, const FoundFile& file, std::FILE** input, OutputFile** output) {
  WorkingTexts& texts = run.texts;
  ConsoleWrite(kFileMessage);
  ConsoleWriteRaw(file.name.data(), file.name.size());
  ConsoleWrite(kFileArrow);
  ConsoleWrite(kLoadingMessage);

  *input = OpenInputFile(file.path.c_str());
  if (*input == nullptr) {
    ConsoleWrite(kOpenError);
    return TurnEnd::kNextFile;
  }
  const std::string output_name = OutputName(file.name);
  // Its output would take the input's place.
  if (IsSameFile(file.path.c_str(), output_name.c_str())) {
    ConsoleWrite(kOwnOutputMessage);
    return TurnEnd::kNextFile;
  }
  *output = StartOutput(output_name);
  if (*output == nullptr) return TurnEnd::kNextFile;
  const int64_t size = FileSize(*input);
  if (size < 1) return TurnEnd::kNextFile;
  // Room for the text as read and a little more, so that the few bytes a
  // step adds (an ellipsis spelled out, a space after a mark) seldom make a
  // text grow; each step grows its target as it needs, so the memory follows
  // the texts actually made (a cp866 text only shrinks).
  const auto file_size = static_cast<std::size_t>(size);
  if (static_cast<uint64_t>(size) > SIZE_MAX / 2 - 1 ||
      !AllocateTexts(texts, file_size + file_size / 16 + 4096)) {
    return MemoryFailure(texts);
  }

  const std::size_t read =
      std::fread(texts.SourceText, 1, static_cast<std::size_t>(size), *input);
  if (read < static_cast<std::size_t>(size)) {
    char count[32];
    const int length = std::snprintf(count, sizeof count, "\n%" PRIu64,
                                     static_cast<uint64_t>(read));
    ConsoleWrite(count, static_cast<std::size_t>(length));
    ConsoleWrite(kReadError);
  } else {
    CloseFile(input);
  }
  // Only the bytes that were read are worked on.
  texts.SourceLength = static_cast<int64_t>(read);
  texts.SourceText[texts.SourceLength] = 0;

  if (!CleanBook(texts, run.helpers)) return MemoryFailure(texts);

  // After the steps the cleaned text is the source.
  ConsoleWrite(kSavingMessage);
  if (!StopRequested) {
    if (run.utf8_output && !SourceToUtf8(texts)) return MemoryFailure(texts);
    SaveOutputText(output, texts.SourceText, static_cast<std::size_t>(texts.SourceLength));
  }
  FreeTexts(texts);
  return TurnEnd::kNextFile;
}

// Every match of every argument, in order, until the run must end.
void RunFileLoop(Run& run, int first, int argc, char** argv) {
  for (int i = first; i < argc && !StopRequested; ++i) {
    const std::vector<FoundFile> matches = FindFiles(argv[i]);
    for (const FoundFile& match : matches) {
      if (StopRequested) return;
      std::FILE* input = nullptr;
      OutputFile* output = nullptr;
      const TurnEnd end = RunFileTurn(run, match, &input, &output);
      CloseFile(&input);
      EndOutput(&output);
      if (end == TurnEnd::kEndOfRun) return;
    }
  }
}

}  // namespace

void PrintBanner(bool with_usage) {
  ConsoleWrite(kBanner);
  if (with_usage) ConsoleWrite(kUsage);
}

void HandleInterrupt(int signal) {
  InstallInterruptHandler(HandleInterrupt);
  // The stop is asked for before the messages: on Windows the handler runs
  // on a thread of its own beside the pass, and a pass that went on after
  // the messages showed could still save a file meant to stay empty.
  StopRequested = true;
  if (IsTerminationSignal(signal)) {
    ConsoleWrite(kInterruptedMessage);
  } else {
    ConsoleWrite(kInterruptedByUserMessage);
  }
}

int RunVerna(int argc, char** argv) {
  StopRequested = false;
  InitConsole();
  InitFiles();
  InstallInterruptHandler(HandleInterrupt);
  if (argc < 2) {
    PrintBanner(true);
    return 1;
  }
  if (AsksForHelp(argc, argv)) {
    PrintBanner(true);
    return 0;
  }
  PrintBanner(false);

  SpellEngine engine(kRussian, nullptr, nullptr, nullptr);
  // The speller is asked only once it passed its self-test.
  const bool speller_usable =
      engine.CheckWord(kCorrectWord) == 0 && engine.CheckWord(kMisspeltWord) != 0;
  ConsoleAsker console;
  Run run;
  run.helpers.speller = speller_usable ? &engine : nullptr;
  run.helpers.asker = &console;

  if (AllocateLines(run.texts)) {
    int first = 1;
    while (!StopRequested && first < argc && IsOptionArgument(argv[first])) {
      if (IsOption(argv[first], "/few")) run.helpers.questions = Questions::kPlausible;
      if (IsOption(argv[first], "/utf8")) run.utf8_output = true;
      ++first;
    }
    RunFileLoop(run, first, argc, argv);
  } else {
    ConsoleWrite(kMemoryError);
  }

  FreeLines(run.texts);
  FreeTexts(run.texts);
  ConsoleWrite(kEndOfRunMessage);
  return 0;
}
