// The built program's save: the output made whole in a new file and renamed
// over NAME.out. Whatever stands at NAME.out is replaced or kept, never
// written through; a run killed during the save leaves the earlier output
// or the whole new one; every other file in the folder stays as it was and
// no new file of a save is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

const std::string kBanner = BannerConsole();

// What stands at a name: its kind, and the bytes of a file or where a link
// points.
struct Entry {
  fs::file_type type;
  Checksum sum;
  std::string target;
  bool operator==(const Entry& other) const {
    return type == other.type && sum == other.sum && target == other.target;
  }
};

class SaveTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override {
    EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Every name in the folder, hidden ones too, with what stands there.
  std::map<std::string, Entry> Snapshot() const {
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::directory_iterator(folder_)) {
      Entry entry{fs::symlink_status(item.path()).type(), {}, ""};
      if (entry.type == fs::file_type::regular) entry.sum = FileChecksum(item.path().string());
      if (entry.type == fs::file_type::symlink) {
        entry.target = fs::read_symlink(item.path()).string();
      }
      entries[item.path().filename().string()] = entry;
    }
    return entries;
  }
  ChildResult Run(const std::vector<std::string>& args) {
    return RunProgram(ProgramUnderTest(), args, folder_);
  }

  std::string folder_;
};

// Starts the program on big.txt in `folder`, the speller off and the input
// closed, and waits until its console shows `shown`; false (a failure said)
// when it cannot start or ends first.
bool StartBigBookUntil(const std::string& folder, const std::string& shown, ChildProcess* child,
                       std::string* output) {
  std::string error;
  if (!StartChild({ProgramUnderTest(), "big.txt"}, folder,
                  {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"}, child, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  CloseChildInput(child);
  if (ReadChildOutputUntil(child, shown, output)) return true;
  ADD_FAILURE() << Utf8FromCp866(*output);
  FinishChild(child);
  return false;
}

TEST_F(SaveTest, WhateverStandsAtTheOutputsName) {
  enum class Standing {
    kNothing, kFile, kLink, kDanglingLink, kHardLink, kFifo, kDevice, kFolder, kReadOnly
  };
  struct {
    const char* name;
    Standing standing;
    bool replaced;
    const char* why;  // when refused
  } cases[] = {
      {"nothing", Standing::kNothing, true, ""},
      {"an earlier output", Standing::kFile, true, ""},
      {"a symbolic link to another file", Standing::kLink, true, ""},
      {"a symbolic link to nothing", Standing::kDanglingLink, true, ""},
      {"a hard link to another file", Standing::kHardLink, true, ""},
      {"a FIFO", Standing::kFifo, true, ""},
      {"a device (the null device's numbers)", Standing::kDevice, true, ""},
      {"a folder", Standing::kFolder, false, "book.out: это папка, а не файл\n"},
      {"a read-only earlier output", Standing::kReadOnly, false, "book.out: нет доступа\n"},
  };
  const std::string saved = Dos("новый текст\r\n");
  const std::string refused =
      kBanner + Dos("\n Файл book.txt ->\nЗагрузка файла...\nОшибка создания OUT...\n");
  for (const auto& c : cases) {
    // Windows has no FIFOs; links are made here only from Linux, where the
    // Windows build under Wine meets them as Windows would.
    const bool special = c.standing == Standing::kFifo || c.standing == Standing::kDevice;
    if (special && WindowsProgramUnderTest()) continue;
#ifdef _WIN32
    if (c.standing == Standing::kLink || c.standing == Standing::kDanglingLink) continue;
#endif
    SCOPED_TRACE(c.name);
    WriteFileBytes(Path("book.txt"), Dos("новый\nтекст\n"));
    WriteFileBytes(Path("other"), "precious\n");
    const std::string out = Path("book.out");
    switch (c.standing) {
      case Standing::kNothing: break;
      case Standing::kFile: WriteFileBytes(out, "earlier\r\n"); break;
      case Standing::kLink: fs::create_symlink("other", out); break;
      case Standing::kDanglingLink: fs::create_symlink("gone", out); break;
      case Standing::kHardLink: fs::create_hard_link(Path("other"), out); break;
      case Standing::kFifo: ASSERT_EQ(std::system(("mkfifo '" + out + "'").c_str()), 0); break;
      case Standing::kDevice:
        // Only a privileged user makes a device node.
        if (std::system(("mknod '" + out + "' c 1 3 2>/dev/null").c_str()) != 0) continue;
        break;
      case Standing::kFolder: fs::create_directory(out); break;
      case Standing::kReadOnly:
        WriteFileBytes(out, "earlier\r\n");
        fs::permissions(out,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    }
    std::map<std::string, Entry> expected = Snapshot();
    const ChildResult result = Run({"book.txt"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, c.replaced ? 0 : 2);
    EXPECT_EQ(result.output, c.replaced ? kBanner + FileTurnConsole("book.txt", "DOS") + "\n"
                                        : refused + Dos(c.why) + "\n");
    if (c.replaced) {
      Checksum sum;
      sum.Add(saved);
      expected["book.out"] = Entry{fs::file_type::regular, sum, ""};
    }
    // The link's target, its twin, the input: all as they were.
    EXPECT_TRUE(Snapshot() == expected);
    EXPECT_EQ(ReadFileBytes(Path("other")), "precious\n");
    if (c.replaced && fs::is_regular_file(fs::symlink_status(out))) {
      EXPECT_EQ(ReadFileBytes(out), saved);
    }
    std::error_code ignored;
    fs::permissions(out, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(out);
  }
}

// Under strace the output's name is never opened, only looked at and
// renamed onto: not even a link there leads a write elsewhere.
TEST_F(SaveTest, OutputsNameIsOnlyARenameTarget) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "strace follows a Linux program";
  WriteFileBytes(Path("book.txt"), "text\n");
  WriteFileBytes(Path("other"), "precious\n");
  fs::create_symlink("other", Path("book.out"));
  // LeakSanitizer cannot work under ptrace.
  const ChildResult result = RunProgram(
      "/bin/sh",
      {"-c", "ASAN_OPTIONS=detect_leaks=0 exec strace -f -qq -o trace.log \"$0\" book.txt",
       ProgramUnderTest()},
      folder_);
  const std::string trace = ReadFileBytes(Path("trace.log"));
  if (result.exit_status != 0 || trace.empty()) {
    GTEST_SKIP() << "no strace here: " << result.output;
  }
  fs::remove(Path("trace.log"));
  const std::vector<std::string> looks = {"stat", "statx", "lstat", "newfstatat", "fstatat64",
                                          "access", "faccessat", "faccessat2"};
  const std::vector<std::string> renames = {"rename", "renameat", "renameat2"};
  bool renamed_onto = false;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("\"book.out\"");
    if (at == std::string::npos) continue;
    std::size_t call_end = line.find('(');
    std::size_t call_start = line.rfind(' ', call_end) + 1;
    const std::string call = line.substr(call_start, call_end - call_start);
    const bool look = std::find(looks.begin(), looks.end(), call) != looks.end();
    // The name comes last in a rename: the target.
    const bool rename = std::find(renames.begin(), renames.end(), call) != renames.end() &&
                        line.find('"', call_end) < at;
    EXPECT_TRUE(look || rename) << line;
    renamed_onto = renamed_onto || rename;
  }
  EXPECT_TRUE(renamed_onto) << trace;
  EXPECT_EQ(ReadFileBytes(Path("other")), "precious\n");
  EXPECT_EQ(ReadFileBytes(Path("book.out")), "text\r\n");
}

// A run killed at random moments of the save of a 200 MB book: afterwards
// the output is the earlier one or the whole new one, never a part, and no
// new file of the save is left.
TEST_F(SaveTest, KilledDuringTheSave) {
#ifndef _WIN32
  // Windows' own case is TerminateProcess, which the Windows test program
  // runs under Wine; a SIGKILL from here would only stop Wine.
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "run by the Windows test program";
#endif
  const std::string paragraph =
      Dos("  Строка большой книги, в которой слово сло-\nво стоит дважды.\n");
  const std::size_t count = (200u << 20) / paragraph.size() + 1;
  {
    std::ofstream big(Path("big.txt"), std::ios::binary);
    std::string block;
    for (int i = 0; i < 4096; ++i) block += paragraph;
    for (std::size_t i = 0; i < count; i += 4096) big << block;
  }
  const Checksum input = FileChecksum(Path("big.txt"));
  const std::string earlier = "the earlier output\r\n";
  Checksum earlier_sum;
  earlier_sum.Add(earlier);
  const std::string saving = Dos("\nСохранение файла...\n");

  // Starts the program and waits until its save begins.
  const auto start_save = [&](ChildProcess* child, std::string* output) {
    return StartBigBookUntil(folder_, saving, child, output);
  };
  // One whole run gives the new output and how long its save takes.
  ChildProcess child;
  std::string output;
  ASSERT_TRUE(start_save(&child, &output));
  const auto save_began = std::chrono::steady_clock::now();
  ASSERT_EQ(FinishChild(&child, output).exit_status, 0);
  const auto save_time = std::chrono::steady_clock::now() - save_began;
  const Checksum whole = FileChecksum(Path("big.out"));
  ASSERT_GT(whole.size, 100u << 20);

  // The kills spread over the save and a little past it; fewer under Wine,
  // where each run takes some twenty seconds.
  const int kills = WindowsProgramUnderTest() ? 4 : 8;
  std::mt19937 random(866);
  int earlier_left = 0;
  for (int i = 0; i < kills; ++i) {
    WriteFileBytes(Path("big.out"), earlier);
    const auto delay = save_time * (i + std::uniform_real_distribution<double>(0, 1)(random)) /
                       (kills - 1);
    SCOPED_TRACE("killed " + std::to_string(std::chrono::duration<double>(delay).count()) +
                 " s into the save");
    output.clear();
    ASSERT_TRUE(start_save(&child, &output));
    std::this_thread::sleep_for(delay);
    KillChild(child);
    FinishChild(&child, output);
    const Checksum left = FileChecksum(Path("big.out"));
    EXPECT_TRUE(left == earlier_sum || left == whole) << left.size << " bytes";
    earlier_left += left == earlier_sum;
    EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big.out", "big.txt"}));
  }
  // Some kills came before the rename: the test saw the save under way.
  EXPECT_GT(earlier_left, 0);
  EXPECT_TRUE(FileChecksum(Path("big.txt")) == input);
}

// A run stopped by a signal at spread-out moments of a book's turn, from
// its loading to past its save: the earlier output is left byte for byte
// (or the whole new one, when the rename came first), no new file of the
// save is left, no save is said after the interruption, and the status is
// the signal's.
TEST_F(SaveTest, StoppedRunKeepsTheEarlierOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "no signal reaches another process here; tested from Linux under Wine";
#endif
  const std::string paragraph =
      Dos("  Строка большой книги, в которой слово сло-\nво стоит дважды.\n");
  {
    std::ofstream big(Path("big.txt"), std::ios::binary);
    for (std::size_t size = 0; size < (4u << 20); size += paragraph.size()) big << paragraph;
  }
  const std::string loading = Dos("Загрузка файла...");
  const std::string saving = Dos("\nСохранение файла...");
  // Starts the program and waits until it has begun the book.
  const auto start = [&](ChildProcess* child, std::string* output) {
    return StartBigBookUntil(folder_, loading, child, output);
  };
  ChildProcess child;
  std::string output;
  ASSERT_TRUE(start(&child, &output));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(FinishChild(&child, output).exit_status, 0);
  const auto turn_time = std::chrono::steady_clock::now() - began;
  const Checksum whole = FileChecksum(Path("big.out"));
  const std::string earlier = "the earlier output\r\n";
  Checksum earlier_sum;
  earlier_sum.Add(earlier);

  const int stops = WindowsProgramUnderTest() ? 4 : 12;
  std::mt19937 random(1251);
  int earlier_left = 0;
  for (int i = 0; i < stops; ++i) {
    // Under Wine only the interrupt becomes the console's Ctrl-C event.
    const bool terminate = i % 2 == 1 && !WindowsProgramUnderTest();
    WriteFileBytes(Path("big.out"), earlier);
    // Spread over the first half of a turn, so that a host slower at the
    // measure than at the runs still stops most of them before their end.
    const auto delay =
        turn_time * (i + std::uniform_real_distribution<double>(0, 1)(random)) / (2 * stops);
    SCOPED_TRACE("signalled " + std::to_string(std::chrono::duration<double>(delay).count()) +
                 " s into the turn" + (terminate ? ", SIGTERM" : ", SIGINT"));
    output.clear();
    ASSERT_TRUE(start(&child, &output));
    std::this_thread::sleep_for(delay);
    ASSERT_TRUE(SignalChild(child, terminate));
    const ChildResult result = FinishChild(&child, output);
    const Checksum left = FileChecksum(Path("big.out"));
    EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big.out", "big.txt"}));
    ASSERT_TRUE(result.exited);
    if (result.exit_status == 0) {  // the run had ended
      EXPECT_TRUE(left == whole);
      continue;
    }
    EXPECT_EQ(result.exit_status, terminate ? 143 : 130);
    EXPECT_TRUE(left == earlier_sum || left == whole) << left.size << " bytes";
    earlier_left += left == earlier_sum;
    const std::size_t stopped = result.output.find(Dos("\n\nРабота программы прервана"));
    ASSERT_NE(stopped, std::string::npos) << Utf8FromCp866(result.output);
    EXPECT_EQ(result.output.find(saving, stopped), std::string::npos)
        << Utf8FromCp866(result.output);
  }
  // Most stops came before the save; each left the earlier output whole.
  EXPECT_GT(earlier_left, stops / 4);
}

}  // namespace
