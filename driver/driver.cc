#include "driver/driver.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "charset/cp866.h"
#include "dialogue/hyphen_question.h"
#include "driver/ebook_save.h"
#include "driver/file_messages.h"
#include "driver/options.h"
#include "driver/output_kinds.h"
#include "driver/save.h"
#include "passes/input/binary_formats.h"
#include "passes/clean_book.h"
#include "readers/page_readers.h"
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

// Said once a run, on the standard error, when the speller is not asked,
// and why: without it a run asks of every broken word.
constexpr auto kSpellerOff = Cp866("Проверка орфографии не используется: ");
constexpr auto kNoSettings = Cp866("настройки не найдены в ");
constexpr auto kNoEngineNamed = Cp866("настройки не называют модуль проверки");
constexpr auto kNotLoaded = Cp866("модуль не загружается: ");
constexpr auto kNotStarted = Cp866("модуль не запустился: ");
constexpr auto kNoDictionary = Cp866("словарь не открывается: ");
constexpr auto kSelfTestFailed = Cp866("модуль не прошёл самопроверку: ");

// The input's base name, cut at its last ".", with the output's extension.
std::string OutputName(const std::string& name, OutputKind kind) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + OutputKindOf(kind).extension;
}

void CloseFile(std::FILE** file) {
  if (*file != nullptr) std::fclose(*file);
  *file = nullptr;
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
  RunOptions options;
  // The cleanup's line buffers, for every turn.
  CleanupLines lines;
  bool failed = false;  // some file was not cleaned: the status is 2
  // The outputs this run has put in place, by the name the file system
  // compares, with the input that made each: a later input that would
  // replace one is refused.
  std::map<std::string, std::string> outputs;
  // Every output name, of every kind, of the run's inputs so far, in the
  // input's folder, by the name the file system compares: a mask's match
  // of such a name is an earlier run's output, not a book.
  std::set<std::string> outputs_of_inputs;
};

// One file's turn: its input while it is open, and its outputs by kind.
struct Turn {
  std::FILE* input = nullptr;
  TurnOutputs outputs;
  // What the loaded file is: a text, or a book of pages this build reads.
  BinaryFormat format = BinaryFormat::kText;
};

void PrintHelp() {
  ConsoleWrite(kHelpStart);
  const std::string store = SettingsStoreName();
  ConsoleWriteName(store);
  ConsoleWrite(kHelpAnswers);
  const std::string answers = UserSettingsFile("custom.dic");
  ConsoleWriteName(answers);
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

void DropOutputs(Turn& turn) {
  for (TurnOutput& output : turn.outputs.of_kind) DropOutput(&output.file);
}

// Whether an output may take `name`: not when it is the input's, or an
// earlier output's of this run (said on the console).
bool OutputNameFree(const Run& run, const FoundFile& file, const std::string& name) {
  if (IsSameFile(file.path.c_str(), name.c_str())) {
    ConsoleWrite(kOwnOutputMessage);
    return false;
  }
  // Two books of one name in a run (twin.txt and twin.text): the second
  // would replace the first one's output.
  const auto earlier = run.outputs.find(FileNameKey(name));
  if (earlier != run.outputs.end()) {
    ReportOutputTaken(file.path, name, earlier->second);
    return false;
  }
  return true;
}

// Begins each output asked for; false (the turn failed) when one's name is
// not free, or one cannot be made. Every name is checked before any begins.
bool StartOutputs(Run& run, const FoundFile& file, Turn& turn) {
  for (const OutputKindRow& row : kOutputKinds) {
    if (!AsksForOutput(run.options, row.kind)) continue;
    TurnOutput& output = turn.outputs[row.kind];
    output.name = OutputName(file.name, row.kind);
    if (!OutputNameFree(run, file, output.name)) return false;
  }
  for (const OutputKindRow& row : kOutputKinds) {
    if (!AsksForOutput(run.options, row.kind)) continue;
    TurnOutput& output = turn.outputs[row.kind];
    output.file = StartOutput(output.name);
    if (output.file == nullptr) {
      DropOutputs(turn);
      return false;
    }
  }
  return true;
}

// "Файл NAME ->" and the loading message, before anything is done to it.
void AnnounceFile(const FoundFile& file) {
  ConsoleWrite(kFileMessage);
  ConsoleWriteName(file.name);
  ConsoleWrite(kFileArrow);
  ConsoleWrite(kLoadingMessage);
}

// False, with the message and the reason, when the input cannot be opened.
bool OpenInput(const FoundFile& file, Turn& turn) {
  FileProblem problem = FileProblem::kOther;
  turn.input = OpenInputFile(file.path.c_str(), &problem);
  if (turn.input != nullptr) return true;
  ConsoleWrite(kOpenError);
  ReportFileProblem(file.path, problem, LineStart::kAfterMessage);
  return false;
}

// Room for the text as read and a little more, so that the few bytes a
// step adds (an ellipsis spelled out, a space after a mark) seldom make a
// text grow; each step grows its target as it needs, so the memory follows
// the texts actually made (a cp866 text only shrinks).
bool AllocateForInput(WorkingTexts& texts, int64_t size) {
  const auto file_size = static_cast<std::size_t>(size);
  return static_cast<uint64_t>(size) <= SIZE_MAX / 2 - 1 &&
         AllocateTexts(texts, file_size + file_size / 16 + 4096);
}

// How many bytes were read, and that the read fell short.
void SayShortRead(const FoundFile& file, std::size_t read) {
  char count[32];
  const int length =
      std::snprintf(count, sizeof count, "\n%" PRIu64, static_cast<uint64_t>(read));
  ConsoleWrite(count, static_cast<std::size_t>(length));
  ConsoleWrite(kReadError);
  ReportShortRead(file.path);
}

enum class Loaded { kText, kEmpty, kNoMemory };

// Reads the open input into the source. A short read is said and fails the
// run's status; only the bytes that were read are worked on.
Loaded ReadInput(Run& run, const FoundFile& file, Turn& turn) {
  WorkingTexts& texts = run.texts;
  const int64_t size = FileSize(turn.input);
  if (size < 1) return Loaded::kEmpty;
  if (!AllocateForInput(texts, size)) return Loaded::kNoMemory;
  const std::size_t read =
      std::fread(texts.SourceText, 1, static_cast<std::size_t>(size), turn.input);
  if (read < static_cast<std::size_t>(size)) {
    SayShortRead(file, read);
    run.failed = true;
  } else {
    CloseFile(&turn.input);
  }
  texts.SourceLength = static_cast<int64_t>(read);
  texts.SourceText[texts.SourceLength] = 0;
  return Loaded::kText;
}

// A file that is no text (an archive, a picture, a PDF this build cannot
// read) is refused: said, and its outputs dropped, leaving their names as
// they were.
void Refuse(Run& run, Turn& turn) {
  DropOutputs(turn);
  FreeTexts(run.texts);
}

bool RefusedAsNotText(Run& run, const FoundFile& file, Turn& turn) {
  turn.format = RecognizeBinaryFormat(run.texts.SourceText, run.texts.SourceLength);
  if (turn.format == BinaryFormat::kText || ReadsPages(turn.format)) return false;
  ReportNotText(file.path, turn.format);
  Refuse(run, turn);
  return true;
}

enum class Cleaned { kCleaned, kRefused, kNoMemory };

// The book's steps; after them the cleaned text is the source. A book of
// pages is read by its reader, which lays it out, and goes on from
// dehyphenation; one it cannot read is refused.
Cleaned CleanFile(Run& run, const FoundFile& file, Turn& turn) {
  if (turn.format == BinaryFormat::kText) {
    return CleanBook(run.texts, run.helpers) ? Cleaned::kCleaned : Cleaned::kNoMemory;
  }
  AnnouncePageReader(turn.format);
  const PageReading read = ReadBookPages(turn.format, run.texts);
  if (read == PageReading::kNoMemory) return Cleaned::kNoMemory;
  if (read != PageReading::kRead) {
    ReportPagesNotRead(file.path, read);
    Refuse(run, turn);
    return Cleaned::kRefused;
  }
  return CleanBookFrom(BookStep::kDehyphenation, run.texts, run.helpers) ? Cleaned::kCleaned
                                                                          : Cleaned::kNoMemory;
}

// The e-books asked for, from the cleaned text in the source.
TurnEnd SaveEbookOutputs(Run& run, const FoundFile& file, Turn& turn) {
  const EbookSave saved = SaveEbooks(run.texts, file.name, turn.outputs);
  if (saved == EbookSave::kNoMemory) return MemoryFailure(run);
  if (saved == EbookSave::kNotSaved) run.failed = true;
  FreeTexts(run.texts);
  return TurnEnd::kNextFile;
}

// The .out, from the cleaned text in the source: cp866 or UTF-8.
TurnEnd SaveTextOutput(Run& run, Turn& turn) {
  WorkingTexts& texts = run.texts;
  if (run.options.utf8_text) {
    if (!SourceToUtf8(texts)) return MemoryFailure(run);
  } else {
    MakeSourcePrintable(texts);
  }
  TurnOutput& text = turn.outputs[OutputKind::kText];
  text.placed = SaveOutputText(&text.file, text.name, texts.SourceText,
                               static_cast<std::size_t>(texts.SourceLength));
  if (!text.placed) run.failed = true;
  FreeTexts(texts);
  return TurnEnd::kNextFile;
}

// An empty input: its .out is left empty; an empty book is still a book to
// a reader, and the e-books hold no text.
TurnEnd SaveEmptyInput(Run& run, const FoundFile& file, Turn& turn) {
  if (WritesEbooks(run.options)) return SaveEbookOutputs(run, file, turn);
  return TurnEnd::kNextFile;
}

// The outputs of the cleaned text, unless a stop was asked for: then no
// save is said or begun, and EndFileTurn drops the new files, leaving each
// name as it was. The handler is held off between the check and the
// message, so that no save is said after the interruption's messages.
TurnEnd SaveOutputs(Run& run, const FoundFile& file, Turn& turn) {
  HoldInterrupts();
  const bool stopped = StopRequested;
  if (!stopped) ConsoleWrite(kSavingMessage);
  ReleaseInterrupts();
  if (stopped) {
    FreeTexts(run.texts);
    return TurnEnd::kNextFile;
  }
  if (WritesEbooks(run.options)) return SaveEbookOutputs(run, file, turn);
  return SaveTextOutput(run, turn);
}

// One file's turn, stage by stage: each stage that ends it says why.
TurnEnd RunFileTurn(Run& run, const FoundFile& file, Turn& turn) {
  AnnounceFile(file);
  if (!OpenInput(file, turn)) return Failed(run);
  // The outputs are begun before the input is read: a file whose output's
  // name is not free is refused unread.
  if (!StartOutputs(run, file, turn)) return Failed(run);
  switch (ReadInput(run, file, turn)) {
    case Loaded::kNoMemory:
      return MemoryFailure(run);
    case Loaded::kEmpty:
      return SaveEmptyInput(run, file, turn);
    case Loaded::kText:
      break;
  }
  if (RefusedAsNotText(run, file, turn)) return Failed(run);
  switch (CleanFile(run, file, turn)) {
    case Cleaned::kNoMemory:
      return MemoryFailure(run);
    case Cleaned::kRefused:
      return Failed(run);
    case Cleaned::kCleaned:
      break;
  }
  return SaveOutputs(run, file, turn);
}

// The input closed; an output still begun (an empty input, no memory) is
// left empty in its name's place. After a stop it is dropped instead: an
// earlier output of that name is kept whole, and none is made. Each output
// that took its name is noted, so that no later input of the run replaces it.
void EndFileTurn(Run& run, const FoundFile& file, Turn& turn) {
  CloseFile(&turn.input);
  if (StopRequested) DropOutputs(turn);
  for (TurnOutput& output : turn.outputs.of_kind) {
    if (output.file != nullptr) {
      output.placed = EndOutput(&output.file, output.name);
      if (!output.placed) run.failed = true;
    }
    if (output.placed) run.outputs.emplace(FileNameKey(output.name), file.path);
  }
}

// The file's name in its folder: its path, with `name` in place of its own.
std::string BesideFile(const FoundFile& file, const std::string& name) {
  return FileNameKey(file.path.substr(0, file.path.size() - file.name.size()) + name);
}

// True when the name is that of an output (NAME.out, NAME.fb2, NAME.epub).
bool HasOutputExtension(const std::string& name) {
  for (const OutputKindRow& row : kOutputKinds) {
    const std::string extension = FileNameKey(row.extension);
    const std::string key = FileNameKey(name);
    if (key.size() > extension.size() &&
        key.compare(key.size() - extension.size(), extension.size(), extension) == 0) {
      return true;
    }
  }
  return false;
}

// Notes the names an input's outputs of every kind would have beside it,
// and have in the current folder, where this run writes them; an output's
// own outputs are not noted, so that a lone x.out is a book.
void NoteOutputsOfInputs(Run& run, const std::vector<FoundFile>& matches) {
  for (const FoundFile& match : matches) {
    if (HasOutputExtension(match.name)) continue;
    for (const OutputKindRow& row : kOutputKinds) {
      const std::string output = OutputName(match.name, row.kind);
      run.outputs_of_inputs.insert(BesideFile(match, output));
      run.outputs_of_inputs.insert(FileNameKey(output));
    }
  }
}

// A mask's match that is an output of one of the run's inputs, beside it.
bool IsOutputOfAnInput(const Run& run, const FoundFile& match) {
  return run.outputs_of_inputs.count(BesideFile(match, match.name)) != 0;
}

bool IsMask(const char* argument) { return std::strpbrk(argument, "*?") != nullptr; }

// Every match of every argument, in order, until the run must end. A mask's
// match that is an output of the run's inputs is passed over unsaid.
void RunFileLoop(Run& run, int first, int argc, char** argv) {
  for (int i = first; i < argc && !StopRequested; ++i) {
    const std::vector<FoundFile> matches = FindFiles(argv[i]);
    if (matches.empty()) {
      ReportNoMatch(argv[i]);
      run.failed = true;
    }
    NoteOutputsOfInputs(run, matches);
    const bool mask = IsMask(argv[i]);
    for (const FoundFile& match : matches) {
      if (StopRequested) return;
      if (mask && IsOutputOfAnInput(run, match)) continue;
      Turn turn;
      const TurnEnd end = RunFileTurn(run, match, turn);
      EndFileTurn(run, match, turn);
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

// Whether the speller passed its self-test: it accepts эксперт and
// rejects уксперт. If not, the line that says why it is not used.
bool SpellerUsable(SpellEngine& engine) {
  const bool passed =
      engine.CheckWord(kCorrectWord) == 0 && engine.CheckWord(kMisspeltWord) != 0;
  if (passed && engine.Ready()) return true;
  ErrorWrite(kSpellerOff);
  if (!engine.SettingsFound()) {
    ErrorWrite(kNoSettings);
    ErrorWriteName(SettingsStoreName());
  } else if (engine.EnginePath().empty()) {
    ErrorWrite(kNoEngineNamed);
  } else if (engine.Status() == SpellEngineStatus::kNoLibrary) {
    ErrorWrite(kNotLoaded);
    ErrorWriteName(engine.EnginePath());
  } else if (engine.Status() == SpellEngineStatus::kNotStarted) {
    ErrorWrite(kNotStarted);
    ErrorWriteName(engine.EnginePath());
  } else if (!engine.Ready()) {
    ErrorWrite(kNoDictionary);
    ErrorWriteName(engine.DictionaryPath());
  } else {
    ErrorWrite(kSelfTestFailed);
    ErrorWriteName(engine.EnginePath());
  }
  ErrorWrite("\n", 1);
  return false;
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
  const bool speller_usable = SpellerUsable(engine);
  ConsoleAsker console;
  Run run;
  run.helpers.speller = speller_usable ? &engine : nullptr;
  run.helpers.asker = &console;

  run.helpers.cleanup_lines = &run.lines;
  if (AllocateCleanupLines(run.lines)) {
    const int first = ParseOptions(argc, argv, &run.options);
    run.helpers.questions = run.options.questions;
    run.helpers.typography = run.options.utf8_text || run.options.fb2 || run.options.epub;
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
