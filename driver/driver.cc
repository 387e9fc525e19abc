#include "driver/driver.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "charset/cp866.h"
#include "dialogue/hyphen_question.h"
#include "driver/ebook_save.h"
#include "driver/file_messages.h"
#include "driver/save.h"
#include "passes/input/binary_formats.h"
#include "passes/clean_book.h"
#include "platform/console.h"
#include "platform/file_search.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/registry.h"
#include "platform/user_files.h"
#include "spell/spell_engine.h"
#include "text/printable_output.h"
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

// The help of --help and -h: what the run takes, what it writes, where it
// keeps what it learns, and what its status says. Between the two parts,
// the settings' place; after the second, the answers'.
constexpr auto kHelpStart = Cp866(
    "\n"
    "Запуск: VERNA [ключи] файлы\n"
    "        файлы - имена файлов или маски файлов (* и ?)\n"
    "Каждый файл сохраняется в текущей папке как ИМЯ.out, в кодировке DOS (cp866).\n"
    "\n"
    "Ключи (перед файлами, в любом регистре):\n"
    "  /utf8   сохранять текст в UTF-8\n"
    "  /few    спрашивать о переносе только там, где дефис правдоподобен\n"
    "  /fb2, /epub   сохранять книгу как ИМЯ.fb2 и/или ИМЯ.epub вместо ИМЯ.out\n"
    "  --help, -h   эта справка\n"
    "Настройки (программа проверки орфографии и её словарь):\n"
    "  ");
constexpr auto kHelpAnswers = Cp866(
    "\n"
    "Ответы на вопросы о переносах запоминаются в словаре пользователя:\n"
    "  ");
constexpr auto kHelpEnd = Cp866(
    "\n"
    "  (если настройки не называют другой)\n"
    "\n"
    "Код завершения: 0 - все файлы обработаны; 1 - запуск без аргументов;\n"
    "  2 - файл не найден, не прочитан, пропущен или не записан;\n"
    "  130, 143 - работа прервана (Ctrl-C, сигнал завершения).\n");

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

// The outputs a turn may write: the .out, or the e-books asked for in its
// place, in the order of EbookFormat after it.
constexpr int kOutputKinds = 1 + kEbookFormats;
constexpr const char* kOutputExtensions[kOutputKinds] = {".out", ".fb2", ".epub"};

// The input's base name, cut at its last ".", with the output's extension.
std::string OutputName(const std::string& name, const char* extension) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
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

// The signal that stopped the run, for its status; lock-free, so the
// handler may set it.
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler sets it");

// The conventional status of a run ended by a signal.
constexpr int kSignalStatusBase = 128;
// Some file was not cleaned: named nothing, unreadable, refused, not saved.
constexpr int kFailureStatus = 2;

enum class TurnEnd { kNextFile, kEndOfRun };

// What a file's turn needs of the run: the working texts, whose line
// buffers serve every turn, what the steps are run with, and the options.
struct Run {
  WorkingTexts texts;
  BookHelpers helpers;
  bool utf8_output = false;  // "/utf8": every .out in UTF-8
  // The outputs asked for: "/fb2" and "/epub" in place of the .out.
  bool wanted[kOutputKinds] = {true, false, false};
  // The cleanup's line buffers, for every turn.
  CleanupLines lines;
  bool failed = false;       // some file was not cleaned: the status is 2
  // The outputs this run has put in place, by the name the file system
  // compares, with the input that made each: a later input that would
  // replace one is refused.
  std::map<std::string, std::string> outputs;
};

// One file's turn: its files while they are open, and its outputs' names.
struct Turn {
  std::FILE* input = nullptr;
  OutputFile* outputs[kOutputKinds] = {};
  std::string output_names[kOutputKinds];
};

// Whether the first argument after the options asks for the usage text.
bool AsksForHelp(int argc, char** argv) {
  int first = 1;
  while (first < argc && IsOptionArgument(argv[first])) ++first;
  return first < argc && IsHelpArgument(argv[first]);
}

void PrintHelp() {
  ConsoleWrite(kHelpStart);
  const std::string store = SettingsStoreName();
  ConsoleWriteRaw(store.data(), store.size());
  ConsoleWrite(kHelpAnswers);
  const std::string answers = UserSettingsFile("custom.dic");
  ConsoleWriteRaw(answers.data(), answers.size());
  ConsoleWrite(kHelpEnd);
}

// Stops the run with the memory message, leaving this file's output empty.
TurnEnd MemoryFailure(Run& run) {
  ConsoleWrite(kMemoryError);
  FreeTexts(run.texts);
  run.failed = true;
  return TurnEnd::kEndOfRun;
}

// The turn ends with nothing cleaned: the run's status will say so.
TurnEnd Failed(Run& run) {
  run.failed = true;
  return TurnEnd::kNextFile;
}

void NoteOutputPlaced(Run& run, const std::string& output_name, const FoundFile& file) {
  run.outputs.emplace(FileNameKey(output_name), file.path);
}

void DropOutputs(Turn& turn) {
  for (OutputFile*& output : turn.outputs) DropOutput(&output);
}

// Begins each output asked for; false (the turn failed) when one would take
// the input's place or an earlier output's, or cannot be made.
bool StartOutputs(Run& run, const FoundFile& file, Turn& turn) {
  std::string names[kOutputKinds];
  for (int k = 0; k < kOutputKinds; ++k) {
    if (!run.wanted[k]) continue;
    names[k] = OutputName(file.name, kOutputExtensions[k]);
    // Its output would take the input's place.
    if (IsSameFile(file.path.c_str(), names[k].c_str())) {
      ConsoleWrite(kOwnOutputMessage);
      return false;
    }
    // Two books of one name in a run (twin.txt and twin.text): the second
    // would replace the first one's output.
    const auto earlier = run.outputs.find(FileNameKey(names[k]));
    if (earlier != run.outputs.end()) {
      ReportOutputTaken(file.path, names[k], earlier->second);
      return false;
    }
  }
  for (int k = 0; k < kOutputKinds; ++k) {
    if (!run.wanted[k]) continue;
    turn.outputs[k] = StartOutput(names[k]);
    if (turn.outputs[k] == nullptr) {
      DropOutputs(turn);
      return false;
    }
    turn.output_names[k] = names[k];
  }
  return true;
}

// The e-books asked for, from the cleaned text in the source.
TurnEnd SaveEbookOutputs(Run& run, const FoundFile& file, Turn& turn) {
  bool placed[kEbookFormats] = {};
  const EbookSave saved = SaveEbooks(run.texts, file.name, turn.outputs + 1,
                                     turn.output_names + 1, placed);
  if (saved == EbookSave::kNoMemory) return MemoryFailure(run);
  for (int f = 0; f < kEbookFormats; ++f) {
    if (placed[f]) NoteOutputPlaced(run, turn.output_names[1 + f], file);
  }
  if (saved == EbookSave::kNotSaved) run.failed = true;
  FreeTexts(run.texts);
  return TurnEnd::kNextFile;
}

TurnEnd RunFileTurn(Run& run, const FoundFile& file, Turn& turn) {
  WorkingTexts& texts = run.texts;
  ConsoleWrite(kFileMessage);
  ConsoleWriteRaw(file.name.data(), file.name.size());
  ConsoleWrite(kFileArrow);
  ConsoleWrite(kLoadingMessage);

  FileProblem problem = FileProblem::kOther;
  turn.input = OpenInputFile(file.path.c_str(), &problem);
  if (turn.input == nullptr) {
    ConsoleWrite(kOpenError);
    ReportFileProblem(file.path, problem, LineStart::kAfterMessage);
    return Failed(run);
  }
  if (!StartOutputs(run, file, turn)) return Failed(run);
  const int64_t size = FileSize(turn.input);
  // An empty book is still a book to a reader: the e-books hold no text.
  if (size < 1 && turn.outputs[0] == nullptr) return SaveEbookOutputs(run, file, turn);
  if (size < 1) return TurnEnd::kNextFile;
  // Room for the text as read and a little more, so that the few bytes a
  // step adds (an ellipsis spelled out, a space after a mark) seldom make a
  // text grow; each step grows its target as it needs, so the memory follows
  // the texts actually made (a cp866 text only shrinks).
  const auto file_size = static_cast<std::size_t>(size);
  if (static_cast<uint64_t>(size) > SIZE_MAX / 2 - 1 ||
      !AllocateTexts(texts, file_size + file_size / 16 + 4096)) {
    return MemoryFailure(run);
  }

  const std::size_t read =
      std::fread(texts.SourceText, 1, static_cast<std::size_t>(size), turn.input);
  if (read < static_cast<std::size_t>(size)) {
    char count[32];
    const int length = std::snprintf(count, sizeof count, "\n%" PRIu64,
                                     static_cast<uint64_t>(read));
    ConsoleWrite(count, static_cast<std::size_t>(length));
    ConsoleWrite(kReadError);
    ReportShortRead(file.path);
    run.failed = true;
  } else {
    CloseFile(&turn.input);
  }
  // Only the bytes that were read are worked on.
  texts.SourceLength = static_cast<int64_t>(read);
  texts.SourceText[texts.SourceLength] = 0;

  const BinaryFormat format = RecognizeBinaryFormat(texts.SourceText, texts.SourceLength);
  if (format != BinaryFormat::kText) {
    ReportNotText(file.path, format);
    DropOutputs(turn);
    FreeTexts(texts);
    return Failed(run);
  }

  if (!CleanBook(texts, run.helpers)) return MemoryFailure(run);

  // After the steps the cleaned text is the source.
  ConsoleWrite(kSavingMessage);
  if (!StopRequested && turn.outputs[0] == nullptr) return SaveEbookOutputs(run, file, turn);
  if (!StopRequested) {
    const std::string& output_name = turn.output_names[0];
    if (run.utf8_output) {
      if (!SourceToUtf8(texts)) return MemoryFailure(run);
    } else {
      MakeSourcePrintable(texts);
    }
    if (SaveOutputText(&turn.outputs[0], output_name, texts.SourceText,
                       static_cast<std::size_t>(texts.SourceLength))) {
      NoteOutputPlaced(run, output_name, file);
    } else {
      run.failed = true;
    }
  }
  FreeTexts(texts);
  return TurnEnd::kNextFile;
}

// Every match of every argument, in order, until the run must end.
void RunFileLoop(Run& run, int first, int argc, char** argv) {
  for (int i = first; i < argc && !StopRequested; ++i) {
    const std::vector<FoundFile> matches = FindFiles(argv[i]);
    if (matches.empty()) {
      ReportNoMatch(argv[i]);
      run.failed = true;
    }
    for (const FoundFile& match : matches) {
      if (StopRequested) return;
      Turn turn;
      const TurnEnd end = RunFileTurn(run, match, turn);
      CloseFile(&turn.input);
      // An output not saved (an empty input, a stop) is left empty.
      for (int k = 0; k < kOutputKinds; ++k) {
        if (turn.outputs[k] == nullptr) continue;
        if (EndOutput(&turn.outputs[k], turn.output_names[k])) {
          NoteOutputPlaced(run, turn.output_names[k], match);
        } else {
          run.failed = true;
        }
      }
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
  stop_signal.store(signal);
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
    PrintBanner(false);
    PrintHelp();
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

  run.helpers.cleanup_lines = &run.lines;
  if (AllocateCleanupLines(run.lines)) {
    int first = 1;
    while (!StopRequested && first < argc && IsOptionArgument(argv[first])) {
      if (IsOption(argv[first], "/few")) run.helpers.questions = Questions::kPlausible;
      if (IsOption(argv[first], "/utf8")) run.utf8_output = true;
      if (IsOption(argv[first], "/fb2")) run.wanted[1] = true;
      if (IsOption(argv[first], "/epub")) run.wanted[2] = true;
      run.wanted[0] = !run.wanted[1] && !run.wanted[2];
      ++first;
    }
    RunFileLoop(run, first, argc, argv);
  } else {
    ConsoleWrite(kMemoryError);
    run.failed = true;
  }

  FreeCleanupLines(run.lines);
  FreeTexts(run.texts);
  ConsoleWrite(kEndOfRunMessage);
  if (StopRequested) return kSignalStatusBase + stop_signal.load();
  return run.failed ? kFailureStatus : 0;
}
