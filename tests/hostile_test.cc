// The built program against hostile inputs and surroundings: a huge book,
// a huge line, six-fold growth, odd and random bytes, files that vanish or
// cannot be read, folders in the way, a full disk, a broken settings store,
// a speller module that is no library, and signals at every stage. Each
// case: no crash and no hang, exit status 0, the message the case calls
// for, every input's bytes unchanged, and no new file of a save left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

const std::string kBanner = BannerConsole();


std::string Repeated(const std::string& unit, std::size_t count) {
  std::string text;
  text.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

void WriteRepeated(const std::string& path, const std::string& unit, std::size_t count,
                   const std::string& start = "") {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(start.data(), static_cast<std::streamsize>(start.size()));
  const std::string block = Repeated(unit, 4096);
  for (; count >= 4096; count -= 4096) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  for (; count > 0; --count) out.write(unit.data(), static_cast<std::streamsize>(unit.size()));
}

// `status`: 0 when every file was cleaned, 2 when some file was not, 128
// and the signal after an interruption.
void ExpectOrderlyEnd(const ChildResult& result, int status = 0) {
  EXPECT_TRUE(result.exited) << "ended by a signal";
  EXPECT_EQ(result.exit_status, status);
  EXPECT_EQ(result.output.find(Dos("ОШИБКА")), std::string::npos) << Utf8FromCp866(result.output);
}

class HostileTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override {
    if (immutable_) std::system(("chattr -i '" + folder_ + "'").c_str());
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    for (const auto& [path, sum] : inputs_) {
      EXPECT_TRUE(FileChecksum(path) == sum) << path << " was changed";
    }
    EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    std::filesystem::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Writes an input and remembers its checksum, to prove it unchanged.
  void AddInput(const std::string& name, const std::string& bytes) {
    WriteFileBytes(Path(name), bytes);
    Remember(name);
  }
  void Remember(const std::string& name) { inputs_[Path(name)] = FileChecksum(Path(name)); }
  void Forget(const std::string& name) { inputs_.erase(Path(name)); }
  std::string Output(const std::string& name) const { return ReadFileBytes(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  ChildResult Run(const std::vector<std::string>& args, const std::string& in = "",
                  const std::vector<std::string>& environment = {}) {
    return RunProgram(ProgramUnderTest(), args, folder_, in, environment);
  }

  std::string folder_;
  std::map<std::string, Checksum> inputs_;
  bool immutable_ = false;
};

// --- Contents ---

// 200 MB of paragraphs, each with a word broken at its line end that the
// paragraph itself settles, in cp866 and in UTF-16 with its mark: one run
// each, the output compared by its checksum.
TEST_F(HostileTest, BookOf200Megabytes) {
  const std::string paragraph = "  Строка большой книги, в которой слово сло-\nво стоит дважды.\n";
  const std::string cleaned = Dos("Строка большой книги, в которой слово слово стоит дважды.\r\n");
  const struct {
    const char* verdict;
    std::string start;
    std::string unit;
  } cases[] = {
      {"DOS", "", Dos(paragraph)},
      {"UTF", "\xFF\xFE", Utf16FromUtf8(paragraph, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verdict);
    const std::size_t count = (200u << 20) / c.unit.size() + 1;
    WriteRepeated(Path("big.txt"), c.unit, count, c.start);
    Remember("big.txt");
    const ChildResult result = Run({"big.txt"});
    ExpectOrderlyEnd(result);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole("big.txt", c.verdict) + "\n");
    Checksum expected;
    for (std::size_t i = 0; i < count; ++i) expected.Add(cleaned);
    EXPECT_TRUE(FileChecksum(Path("big.out")) == expected);
  }
}

TEST_F(HostileTest, HostileContents) {
  std::mt19937 random(1251);
  std::string noise(4 << 20, ' ');
  // Random bytes but the control bytes of no text, which would be refused
  // before any pass saw them.
  for (char& c : noise) {
    c = static_cast<char>(random());
    if (static_cast<uint8_t>(c) < 0x20 && c != '\n' && c != '\t' && c != '\f' && c != '\r') {
      c = static_cast<char>(c + 0x20);
    }
  }
  const std::string endless = Dos("строка без конца ");
  const std::size_t endless_count = (10u << 20) / endless.size();
  const std::string line = Repeated(endless, endless_count);
  struct {
    const char* name;
    std::string input;
    const char* verdict;  // null: any
    std::string output;   // with "check" false: not compared
    bool check;
  } cases[] = {
      {"line.txt", line, "DOS", line.substr(0, line.size() - 1) + "\r\n", true},
      // Each footnote of a page gets its separator line: six times the input.
      {"growth.txt", "xy\n\n" + Repeated("*a\f", 1000000), "XEZ",
       "xy\r\n" + Repeated("______________\r\n*a\r\n", 1000000), true},
      {"marks.txt", std::string(1 << 20, '^'), "XEZ", std::string(1 << 20, '^') + "\r\n", true},
      {"pages.txt", std::string(1 << 20, '\f'), "XEZ", "", true},
      {"noise.bin", noise, nullptr, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddInput(c.name, c.input);
    const ChildResult result = Run({c.name});
    ExpectOrderlyEnd(result);
    const std::string out_name = std::string(c.name).substr(0, std::string(c.name).rfind('.')) + ".out";
    ASSERT_TRUE(Exists(out_name));
    const std::string output = Output(out_name);
    if (c.verdict != nullptr) {
      EXPECT_EQ(result.output, kBanner + FileTurnConsole(c.name, c.verdict) + "\n");
    } else {
      // Random bytes break words here and there: the questions find the
      // input ended and join.
      const std::string end = Dos("\nСохранение файла...\n\n");
      ASSERT_GE(result.output.size(), end.size());
      EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end);
    }
    if (c.check) {
      EXPECT_EQ(output.size(), c.output.size());
      EXPECT_TRUE(output == c.output);
    }
    // Whatever went in, the output holds no NUL and its lines end in CR LF.
    std::size_t bad = 0;
    while (bad < output.size() && output[bad] != '\0' &&
           (output[bad] == '\r') == (bad + 1 < output.size() && output[bad + 1] == '\n') &&
           (output[bad] != '\n' || (bad > 0 && output[bad - 1] == '\r'))) {
      ++bad;
    }
    EXPECT_EQ(bad, output.size()) << "a stray byte here";
  }
}

// --- Files and folders ---

// The matches are listed before the first turn; one removed meanwhile
// cannot be opened when its turn comes.
TEST_F(HostileTest, FileRemovedBeforeItsTurn) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows search looks for a match only when asked";
  AddInput("a.txt", Dos("ёл^ка\n"));
  WriteFileBytes(Path("b.txt"), "b");
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(StartChild({ProgramUnderTest(), "*.txt"}, folder_,
                         {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"}, &child, &error))
      << error;
  std::string output;
  // The question holds the run while b.txt goes.
  ASSERT_TRUE(ReadChildOutputUntil(&child, Dos(" - дефис? (Y/N/#) "), &output));
  std::filesystem::remove(Path("b.txt"));
  ASSERT_TRUE(WriteToChild(&child, "n"));
  CloseChildInput(&child);
  const ChildResult result = FinishChild(&child, output);
  ExpectOrderlyEnd(result, 2);
  const std::string tail =
      Dos("\n Файл b.txt ->\nЗагрузка файла...\nОшибка открытия TXT...\nb.txt: нет такого файла\n") +
      "\n";
  ASSERT_GE(result.output.size(), tail.size());
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
  EXPECT_EQ(Output("a.out"), Dos("ёлка\r\n"));
  EXPECT_FALSE(Exists("b.out"));
}

// A file that cannot be opened is reported and the run goes on.
TEST_F(HostileTest, UnreadableFileAmongOthers) {
  AddInput("locked.txt", "secret");
  AddInput("next.txt", "next");
  std::filesystem::permissions(Path("locked.txt"), std::filesystem::perms::none);
  std::string path = "locked.txt";
  std::string name = "locked.txt";
  if (std::ifstream(Path("locked.txt")).good()) {
    // This user reads every file; a write-only kernel setting refuses
    // reading to everyone.
    path = "/proc/sys/vm/drop_caches";
    name = "drop_caches";
    if (WindowsProgramUnderTest() || !std::filesystem::exists(path) || std::ifstream(path).good()) {
      std::filesystem::permissions(Path("locked.txt"), std::filesystem::perms::owner_all);
      GTEST_SKIP() << "no file here that this user cannot open";
    }
  }
  const ChildResult result = Run({path, "next.txt"});
  std::filesystem::permissions(Path("locked.txt"), std::filesystem::perms::owner_all);
  ExpectOrderlyEnd(result, 2);
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл ") + name + Dos(" ->\nЗагрузка файла...") +
                               Dos("\nОшибка открытия TXT...\n") + path + Dos(": нет доступа\n") +
                               FileTurnConsole("next.txt", "XEZ") + "\n");
  EXPECT_FALSE(Exists("locked.out"));
  EXPECT_EQ(Output("next.out"), "next\r\n");
}

// A folder is no file, named or matched.
TEST_F(HostileTest, FolderNamedLikeAMatch) {
  std::filesystem::create_directories(Path("dir.txt/inner.txt"));
  AddInput("book.txt", "book");
  const ChildResult result = Run({"dir.txt", "*.txt"});
  ExpectOrderlyEnd(result, 2);
  EXPECT_EQ(result.output, kBanner + Dos("\ndir.txt: это папка, а не файл\n") +
                               FileTurnConsole("book.txt", "XEZ") + "\n");
  EXPECT_FALSE(Exists("dir.out"));
}

// No output can be made: each file says so and the run goes on.
TEST_F(HostileTest, ReadOnlyCurrentFolder) {
  AddInput("book.txt", "book");
  AddInput("next.txt", "next");
  auto writable = [this] {
    const bool created = std::ofstream(Path("probe")).good();
    std::filesystem::remove(Path("probe"));
    return created;
  };
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_exec);
  if (writable()) {
    // This user writes anywhere; an immutable folder stops even it.
    immutable_ = std::system(("chattr +i '" + folder_ + "' 2>/dev/null").c_str()) == 0;
    if (!immutable_ || writable()) GTEST_SKIP() << "this user can write in any folder here";
  }
  const ChildResult result = Run({"book.txt", "next.txt"});
  ExpectOrderlyEnd(result, 2);
  const std::string refused = Dos(" ->\nЗагрузка файла...\nОшибка создания OUT...\n");
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл book.txt") + refused + Dos("book.out: нет доступа\n") +
                               Dos("\n Файл next.txt") + refused + Dos("next.out: нет доступа\n") +
                               "\n");
  EXPECT_FALSE(Exists("book.out"));
}

// The disk fills while the output is written (a file size limit stands in
// for it): the earlier output stays as it was, the next file is saved.
TEST_F(HostileTest, DiskFullWhileSaving) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the size limit is set through a POSIX shell";
  AddInput("big.txt", Repeated("a line of a big book\n", 10000));
  AddInput("small.txt", "small");
  AddInput("big.out", "the earlier output\r\n");
  const ChildResult result = RunProgram(
      "/bin/sh", {"-c", std::string("ulimit -f 10; exec '") + VERNA_BINARY + "' big.txt small.txt"},
      folder_);
  ExpectOrderlyEnd(result, 2);
  EXPECT_NE(result.output.find(Dos("\nСохранение файла...\n\nОшибка записи OUT...\n"
                                   "big.out: нет места на диске\n") +
                               FileTurnConsole("small.txt", "XEZ") + "\n"),
            std::string::npos)
      << Utf8FromCp866(result.output);
  EXPECT_EQ(Output("small.out"), "small\r\n");
}

// --- The settings store and the speller module ---

const std::string kLanguageKey =
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal]\n";

// Whatever is wrong with the store or the module it names, the program runs
// without the speller, as if there were none.
TEST_F(HostileTest, BrokenStoreOrSpeller) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the store is the registry there";
  AddInput("book.txt", Cp1251FromUtf8("Глава первая\r\nЖили-были дед и баба.\r\n"));
  AddInput("words.txt", Cp1251FromUtf8("эксперт\n"));
  AddInput("text.so", "not a library\n");
  AddInput("empty.so", "");
  AddInput("cut.so", ReadFileBytes(VERNA_FAKE_PROOFING).substr(0, 4096));
  std::filesystem::create_directory(Path("folder.so"));
  ASSERT_EQ(std::system(("mkfifo '" + Path("fifo.so") + "'").c_str()), 0);
  std::mt19937 random(1049);
  std::string noise(64 << 10, ' ');
  for (char& c : noise) c = static_cast<char>(random());
  auto store_naming = [this](const std::string& engine) {
    return "REGEDIT4\n" + kLanguageKey + "\"Engine\"=\"" + RegistryText(engine) +
           "\"\n\"Dictionary\"=\"" + RegistryText(Path("words.txt")) + "\"\n";
  };
  const std::string working = store_naming(VERNA_FAKE_PROOFING);
  // A store that is no file would have held the start for good, or read
  // without end.
  ASSERT_EQ(std::system(("mkfifo '" + Path("fifo.reg") + "'").c_str()), 0);
  std::filesystem::create_directory(Path("folder.reg"));
  struct {
    const char* name;
    std::string store;
    std::string store_path = "";  // a store that is no text file
  } cases[] = {
      {"a store that is a FIFO", "", Path("fifo.reg")},
      {"a store that is a device", "", "/dev/zero"},
      {"a store that is a folder", "", Path("folder.reg")},
      {"a store cut in the middle of the engine's path",
       working.substr(0, working.find(".so") - 3)},
      {"a store of random bytes", noise},
      {"a store with a value of 100 KB",
       "REGEDIT4\n" + kLanguageKey + "\"Engine\"=\"" + std::string(100 << 10, 'a') +
           "\"\n\"Dictionary\"=\"" + RegistryText(Path("words.txt")) + "\"\n"},
      {"an empty store", ""},
      {"a module that is text", store_naming(Path("text.so"))},
      {"a module that is empty", store_naming(Path("empty.so"))},
      {"a module cut short", store_naming(Path("cut.so"))},
      {"a module that is a folder", store_naming(Path("folder.so"))},
      {"a module that is a FIFO", store_naming(Path("fifo.so"))},
      {"a module that is a device", store_naming("/dev/zero")},
      {"a module that is missing", store_naming(Path("missing.so"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddInput("store.reg", c.store);
    const std::string store = c.store_path.empty() ? Path("store.reg") : c.store_path;
    const ChildResult result = Run({"book.txt"}, "", {"VERNA_REGISTRY=" + store});
    ExpectOrderlyEnd(result);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole("book.txt", "WIN") + "\n");
    EXPECT_EQ(Output("book.out"), Dos("Глава первая Жили-были дед и баба.\r\n"));
  }
  // The store that works, to show the cases above fail for their fault alone.
  AddInput("store.reg", working);
  AddInput("expert.txt", Dos("экс^перт\n"));
  const ChildResult result = Run({"expert.txt"}, "", {"VERNA_REGISTRY=" + Path("store.reg")});
  EXPECT_EQ(result.output, kBanner + FileTurnConsole("expert.txt", "DOS") + "\n");
  EXPECT_EQ(Output("expert.out"), Dos("эксперт\r\n"));
}

// --- Signals ---

// SIGINT and SIGTERM at every stage: the handler's messages, no output
// made for the file (or, once the save has begun, the whole one), no new
// file of the save left, no further file, the status of the signal.
TEST_F(HostileTest, SignalAtEveryStage) {
#ifdef _WIN32
  GTEST_SKIP() << "no signal reaches another process here; tested from Linux under Wine";
#endif
  // Paragraphs enough that each pass takes a while, and at the end a broken
  // word that only the user can settle.
  const std::string paragraph = Dos("  Строка большой книги, в которой слово сло-\nво стоит дважды.\n");
  const std::size_t count = (16u << 20) / paragraph.size();
  {
    std::ofstream big(Path("big.txt"), std::ios::binary);
    big << Repeated(paragraph, count) << Dos("  Последнее слово: ёл-\nка.\n");
  }
  Remember("big.txt");
  AddInput("next.txt", "next");
  const std::string whole =
      Repeated(Dos("Строка большой книги, в которой слово слово стоит дважды.\r\n"), count) +
      Dos("Последнее слово: ёлка.\r\n");
  // The speller's dictionary as a FIFO holds the start before the first file.
  ASSERT_EQ(std::system(("mkfifo '" + Path("words.fifo") + "'").c_str()), 0);
  AddInput("store.reg", "REGEDIT4\n" + kLanguageKey + "\"Engine\"=\"" +
                            RegistryText(VERNA_FAKE_PROOFING) + "\"\n\"Dictionary\"=\"" +
                            RegistryText(Path("words.fifo")) + "\"\n");

  enum class Stage { kStart, kPass, kQuestion, kSave };
  struct {
    const char* name;
    Stage stage;
    std::string marker;  // the signal follows it
  } moments[] = {
      {"before the first file", Stage::kStart, kBanner},
      {"in the code-page step", Stage::kPass, Dos("\nПроверка кодировки...")},
      {"in the layout pass", Stage::kPass, Dos("\nУдаление форматирования пробелами...")},
      {"in the dehyphenation pass", Stage::kPass, Dos("\nУдаление переносов слов...")},
      {"at a question", Stage::kQuestion, Dos(" - дефис? (Y/N/#) ")},
      {"in the cleanup pass", Stage::kPass,
       Dos("\nУдаление мусора и корректировка знаков препинания...")},
      {"during the save", Stage::kSave, Dos("\nСохранение файла...\n")},
  };
  for (bool terminate : {false, true}) {
    // Under Wine only the interrupt becomes the console's Ctrl-C event.
    if (terminate && WindowsProgramUnderTest()) continue;
    const std::string message = Dos(terminate ? "\n\nРабота программы прервана !\n"
                                              : "\n\nРабота программы прервана пользователем!\n") +
                                Dos("Завершение операции...\n");
    for (const auto& moment : moments) {
      if (moment.stage == Stage::kStart && WindowsProgramUnderTest()) continue;
      SCOPED_TRACE(std::string(moment.name) + (terminate ? ", SIGTERM" : ", SIGINT"));
      std::filesystem::remove(Path("big.out"));
      std::vector<std::string> environment = {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"};
      if (moment.stage == Stage::kStart) environment[1] = "VERNA_REGISTRY=" + Path("store.reg");
      ChildProcess child;
      std::string error;
      ASSERT_TRUE(StartChild({ProgramUnderTest(), "big.txt", "next.txt"}, folder_, environment,
                             &child, &error))
          << error;
      // Without keys the question joins; one stage gives its key itself.
      if (moment.stage != Stage::kQuestion) CloseChildInput(&child);
      std::string output;
      ASSERT_TRUE(ReadChildOutputUntil(&child, moment.marker, &output)) << Utf8FromCp866(output);
      ASSERT_TRUE(SignalChild(child, terminate));
      if (moment.stage == Stage::kStart || moment.stage == Stage::kQuestion) {
        ASSERT_TRUE(ReadChildOutputUntil(&child, message, &output));
      }
      if (moment.stage == Stage::kStart) {
        std::ofstream(Path("words.fifo"), std::ios::binary) << Cp1251FromUtf8("эксперт\n");
      }
      if (moment.stage == Stage::kQuestion) {
        ASSERT_TRUE(WriteToChild(&child, "y"));
        CloseChildInput(&child);
      }
      const ChildResult result = FinishChild(&child, output);
      ExpectOrderlyEnd(result, terminate ? 143 : 130);
      const std::size_t stopped = result.output.find(message);
      ASSERT_NE(stopped, std::string::npos) << Utf8FromCp866(result.output);
      EXPECT_EQ(result.output.find(Dos("\nСохранение файла..."), stopped), std::string::npos)
          << Utf8FromCp866(result.output);
      EXPECT_EQ(result.output.substr(result.output.size() - 1), "\n");
      EXPECT_EQ(result.output.find("next.txt"), std::string::npos);
      EXPECT_FALSE(Exists("next.out"));
      if (moment.stage == Stage::kStart) {
        EXPECT_EQ(result.output, kBanner + message + "\n");
        EXPECT_FALSE(Exists("big.out"));
      } else if (moment.stage == Stage::kSave) {
        // The text is written whole or not at all.
        const std::string saved = Output("big.out");
        EXPECT_TRUE(saved.empty() || saved == whole) << saved.size() << " bytes";
      } else {
        // No earlier output, and the stop came before the save: none is made.
        EXPECT_FALSE(Exists("big.out"));
      }
      EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    }
  }
}

}  // namespace
