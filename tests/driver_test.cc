// The built program run on real files in a temporary folder: console bytes
// under LC_ALL=C, output bytes, exit status, inputs never changed, and no
// new file of a save left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/test_support.h"

namespace {

const std::string kBanner = BannerConsole();
const std::string kUsage = Cp866FromUtf8(
    "\n"
    "Запуск: VERNA файлы         \n"
    "        файлы - имена файлов или маски файлов         \n");

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

class DriverTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override {
    for (const auto& [path, bytes] : inputs_) {
      EXPECT_EQ(ReadFileBytes(path), bytes) << path << " was changed";
    }
    EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
    std::filesystem::remove_all(folder_);
  }

  // Writes an input and remembers its bytes, to prove it unchanged.
  void AddInput(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    inputs_[path] = bytes;
  }
  std::string Output(const std::string& name) { return ReadFileBytes(folder_ + "/" + name); }
  bool Exists(const std::string& name) {
    return std::filesystem::exists(std::filesystem::symlink_status(folder_ + "/" + name));
  }
  ChildResult Run(const std::vector<std::string>& args, const std::string& in = "",
                  const std::string& subfolder = "") {
    return RunProgram(ProgramUnderTest(), args, folder_ + subfolder, in);
  }

  std::string folder_;
  std::map<std::string, std::string> inputs_;
};

TEST_F(DriverTest, NoArgumentShowsUsage) {
  const ChildResult result = Run({});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, kBanner + kUsage);
}

TEST_F(DriverTest, OnlyOptions) {
  const ChildResult result = Run({"/q", "/x"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, kBanner + "\n");
}

TEST_F(DriverTest, CodePagesAreDetectedAndConverted) {
  // The outputs are the whole program's: layout normalisation joins the
  // lines of a paragraph.
  struct {
    const char* name;
    std::string input;
    const char* verdict;
    std::string output;
  } cases[] = {
      {"win.txt", Cp1251FromUtf8("Глава первая\r\nЖили-были—дед и баба.\r\n"), "WIN",
       WithCrLf(Dos("Глава первая Жили-были - дед и баба.\n"))},
      {"dos.txt", Dos("Глава первая\r\nЖили-были дед и баба.\r\n"), "DOS",
       WithCrLf(Dos("Глава первая Жили-были дед и баба.\n"))},
      {"plain.txt", std::string("One\r\ntwo\0 three\r\n\r\n\r\n", 22), "XEZ",
       "One two three\r\n"},
      {"nolf.txt", "last line", "XEZ", "last line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddInput(c.name, c.input);
    const ChildResult result = Run({c.name});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole(c.name, c.verdict) + "\n");
    const std::string out_name = std::string(c.name).substr(0, strlen(c.name) - 4) + ".out";
    EXPECT_EQ(Output(out_name), c.output);
  }
}

// Books saved today: UTF-8 with or without its mark, UTF-16 of either byte
// order, and KOI8-R, each reported and converted to cp866.
TEST_F(DriverTest, EncodingsOfToday) {
  const std::string paragraph = RussianParagraph();
  const std::string paragraph_out = WithCrLf(Dos(paragraph + "\n"));
  struct {
    const char* name;
    std::string input;
    const char* verdict;
    std::string output;
  } cases[] = {
      {"line.txt", "Вѣра и міръ\n", "UTF", WithCrLf(Dos("Вера и миръ\n"))},
      {"marked.txt", "\xEF\xBB\xBF" + paragraph, "UTF", paragraph_out},
      {"little.txt", "\xFF\xFE" + Utf16FromUtf8(paragraph + "\r\n", false), "UTF", paragraph_out},
      {"big.txt", "\xFE\xFF" + Utf16FromUtf8(paragraph, true), "UTF", paragraph_out},
      {"koi.txt", Koi8rFromUtf8(paragraph + "\r\n"), "KOI", paragraph_out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AddInput(c.name, c.input);
    const ChildResult result = Run({c.name});
    EXPECT_EQ(result.output, kBanner + FileTurnConsole(c.name, c.verdict) + "\n");
    const std::string out_name = std::string(c.name).substr(0, strlen(c.name) - 4) + ".out";
    EXPECT_EQ(Output(out_name), c.output);
  }
}

TEST_F(DriverTest, UnknownCharactersAreCounted) {
  AddInput("signs.txt", "Ответ: 日本 \xF0\x9F\x98\x80\n");
  const ChildResult result = Run({"signs.txt"});
  const std::string turn = FileTurnConsole("signs.txt", "UTF");
  const std::string converting = Dos("\nСмена кодировки на DOS...");
  const std::size_t after = turn.find(converting) + converting.size();
  EXPECT_EQ(result.output, kBanner + turn.substr(0, after) + Dos("\nЗаменено на \"?\" символов: 3") +
                               turn.substr(after) + "\n");
  EXPECT_EQ(Output("signs.out"), WithCrLf(Dos("Ответ: ?? ?\n")));
}

// The sample book, hard-wrapped and hyphenated, saved in cp1251, in UTF-8
// with and without the mark and in UTF-16 with the mark, gives one output;
// without its typographic signs, saved in cp866 and in KOI8-R, one output.
TEST_F(DriverTest, OneBookInEveryEncoding) {
  const std::string cp1251 = ReadFileBytes(VERNA_SAMPLES "/book.txt");
  ASSERT_FALSE(cp1251.empty());
  const std::string utf8 = Utf8FromCp1251(cp1251);
  std::string plain;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::string sign = utf8.substr(i, 3) == "—" ? "—" : utf8.substr(i, 2);
    if (sign == "—") {
      plain += "-";
    } else if (sign == "«" || sign == "»") {
      plain += "\"";
    } else {
      plain += utf8[i];
      continue;
    }
    i += sign.size() - 1;
  }
  const std::vector<std::pair<std::string, std::string>> groups[] = {
      {{"win.txt", cp1251},
       {"utf8.txt", utf8},
       {"marked.txt", "\xEF\xBB\xBF" + utf8},
       {"little.txt", "\xFF\xFE" + Utf16FromUtf8(utf8, false)},
       {"big.txt", "\xFE\xFF" + Utf16FromUtf8(utf8, true)}},
      {{"dos.txt", Dos(plain)}, {"koi.txt", Koi8rFromUtf8(plain)}},
  };
  for (const auto& group : groups) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : group) {
      AddInput(name, bytes);
      names.push_back(name);
    }
    EXPECT_EQ(Run(names).exit_status, 0);
    const std::string first = Output(names[0].substr(0, names[0].size() - 4) + ".out");
    EXPECT_NE(first.find(Dos("Старый смотритель")), std::string::npos);
    for (const std::string& name : names) {
      EXPECT_TRUE(Output(name.substr(0, name.size() - 4) + ".out") == first) << name;
    }
  }
}

// "/utf8" in any case writes every output of the run in UTF-8, without a
// mark, with CR LF; another option changes nothing.
TEST_F(DriverTest, Utf8OutputOption) {
  AddInput("win.txt", Cp1251FromUtf8("Глава первая\r\nЖили-были—дед и баба.\r\n"));
  AddInput("dos.txt", Dos("Ёлочка в лесу ╔═╗\r\n"));
  const struct {
    std::vector<std::string> options;
    bool utf8;
  } cases[] = {
      {{"/utf8"}, true},
      {{"/q", "/UTF8"}, true},
      {{"/Utf8", "/q"}, true},
      {{"/utf"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    args.push_back("win.txt");
    args.push_back("dos.txt");
    const ChildResult result = Run(args);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole("win.txt", "WIN") +
                                 FileTurnConsole("dos.txt", "DOS") + "\n");
    // UTF-8 has the book's own dash back.
    const std::string win = "Глава первая Жили-были - дед и баба.\n";
    const std::string win_utf8 = "Глава первая Жили-были — дед и баба.\n";
    const std::string dos = "Ёлочка в лесу ╔═╗\n";
    EXPECT_EQ(Output("win.out"), WithCrLf(c.utf8 ? win_utf8 : Dos(win)));
    EXPECT_EQ(Output("dos.out"), WithCrLf(c.utf8 ? dos : Dos(dos)));
  }
}

// No output holds a control byte but its line ends: the signs that cp1251
// pictured with one get a printable image, in either encoding of a book.
TEST_F(DriverTest, SignsOnceControlBytesArePrintable) {
  // A paragraph long enough for the count of bytes to tell cp1251.
  const std::string book = "• " + RussianParagraph() + " ¶ 2, § 3\x1B\n";
  AddInput("utf8.txt", book);
  AddInput("win.txt", Cp1251FromUtf8(book));
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "/utf8" : "cp866");
    std::vector<std::string> args = {"utf8.txt", "win.txt"};
    if (utf8) args.insert(args.begin(), "/utf8");
    const ChildResult result = Run(args);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole("utf8.txt", "UTF") +
                                 FileTurnConsole("win.txt", "WIN") + "\n");
    for (const char* name : {"utf8.out", "win.out"}) {
      SCOPED_TRACE(name);
      const std::string out = Output(name);
      EXPECT_EQ(out.find(utf8 ? "• " : Dos("∙ ")), 0u);
      EXPECT_NE(out.find(utf8 ? "¶ 2, § 3\r\n" : "? 2, ? 3\r\n"), std::string::npos);
      for (const char c : out) {
        EXPECT_TRUE(static_cast<uint8_t>(c) >= 0x20 || c == '\r' || c == '\n') << int{c};
      }
    }
  }
}

// A "^" typed in a line before a blank is no mark: it keeps its blank and
// glues nothing.
TEST_F(DriverTest, TypedCaretBeforeABlankStays) {
  AddInput("book.txt", Dos("кудри высохли и распушились^ мутные глаза\n"));
  EXPECT_EQ(Run({"book.txt"}).exit_status, 0);
  EXPECT_EQ(Output("book.out"), WithCrLf(Dos("кудри высохли и распушились^ мутные глаза\n")));
}

TEST_F(DriverTest, HelpShowsEveryOptionAndTheStatuses) {
  AddInput("book.txt", "text");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"/utf8", "-h", "book.txt"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ChildResult result = Run(args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output.substr(0, kBanner.size()), kBanner);
    for (const char* shown : {"Запуск: VERNA [ключи] файлы", "/utf8", "/few", "/fb2, /epub", "--help, -h",
                              "Настройки", "Ответы на вопросы", "Код завершения: 0", "2 - ",
                              "130, 143"}) {
      EXPECT_NE(result.output.find(Dos(shown)), std::string::npos) << shown;
    }
    // A screen's worth.
    EXPECT_LE(std::count(result.output.begin(), result.output.end(), '\n'), 24);
    EXPECT_FALSE(Exists("book.out"));
  }
  // After a file, "-h" is a file's name like any other.
  const ChildResult after_file = Run({"book.txt", "-h"});
  EXPECT_EQ(after_file.output, kBanner + FileTurnConsole("book.txt", "XEZ") +
                                   Dos("\n-h: нет такого файла\n") + "\n");
  EXPECT_EQ(after_file.exit_status, 2);
}

TEST_F(DriverTest, OutputNames) {
  struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"book.txt", "book.out"},
      {"a.b.txt", "a.b.out"},
      {"readme", "readme.out"},
      {".profile", ".out"},
  };
  for (const auto& c : cases) {
    // Wine shows a Unix name that begins with "." as a hidden file.
    if (WindowsProgramUnderTest() && c.input[0] == '.') continue;
    AddInput(c.input, "text");
    Run({c.input});
    EXPECT_EQ(Output(c.output), "text\r\n") << c.input;
  }
}

TEST_F(DriverTest, MaskWithFolderWritesOutputsHere) {
  AddInput("books/b.txt", "second");
  AddInput("books/a.txt", "first");
  AddInput("books/.hidden.txt", "hidden");
  std::filesystem::create_directories(folder_ + "/books/dir.txt");
  std::filesystem::create_directories(folder_ + "/work");
  const ChildResult result = Run({"../books/*.txt", "nothing*.txt", "missing.txt"}, "", "/work");
  EXPECT_EQ(result.output, kBanner + FileTurnConsole("a.txt", "XEZ") + FileTurnConsole("b.txt", "XEZ") +
                               Dos("\nnothing*.txt: под маску не подходит ни один файл\n") +
                               Dos("\nmissing.txt: нет такого файла\n") + "\n");
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(Output("work/a.out"), "first\r\n");
  EXPECT_EQ(Output("work/b.out"), "second\r\n");
  EXPECT_FALSE(Exists("work/.hidden.out"));
  EXPECT_FALSE(Exists("books/a.out"));
}

// A mask never takes an earlier run's outputs for books: a match named as
// an output of one of the run's inputs, beside it, is passed over unsaid.
// A lone x.out is still a book.
TEST_F(DriverTest, MaskPassesOverTheRunsOwnOutputs) {
  struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // left by earlier runs
    std::vector<std::string> args;
    std::string console;  // after the banner
    std::vector<std::pair<std::string, std::string>> left;  // name, bytes or "PK" for an e-book
  } cases[] = {
      {"the text output",
       {{"book.out", "earlier\r\n"}, {"book.epub", "old"}, {"book.fb2", "old"}},
       {"*"},
       FileTurnConsole("book.txt", "XEZ"),
       {{"book.out", "text\r\n"}, {"book.epub", "old"}, {"book.fb2", "old"}}},
      {"the e-books", {{"book.out", "earlier\r\n"}, {"book.epub", "old"}}, {"/epub", "*"},
       FileTurnConsole("book.txt", "XEZ"), {{"book.out", "earlier\r\n"}, {"book.epub", "PK"}}},
      {"a mask after the input's own name", {{"book.out", "earlier\r\n"}}, {"book.txt", "*.out"},
       FileTurnConsole("book.txt", "XEZ"), {{"book.out", "text\r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    inputs_.clear();
    std::filesystem::create_directories(folder_);
    AddInput("book.txt", "text");
    for (const auto& [name, bytes] : c.files) WriteFileBytes(folder_ + "/" + name, bytes);
    const ChildResult result = Run(c.args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(Utf8FromCp866(result.output), Utf8FromCp866(kBanner + c.console + "\n"));
    for (const auto& [name, bytes] : c.left) {
      const std::string left = Output(name);
      EXPECT_EQ(bytes == "PK" ? left.substr(0, 2) : left, bytes) << name;
    }
  }
  // Beside its input in a folder of its own, an output is passed over too.
  std::filesystem::remove_all(folder_);
  inputs_.clear();
  AddInput("books/book.txt", "text");
  AddInput("books/book.out", "earlier\r\n");
  EXPECT_EQ(Run({"books/*"}).output, kBanner + FileTurnConsole("book.txt", "XEZ") + "\n");
  EXPECT_EQ(Output("book.out"), "text\r\n");
  // So is the output this run wrote here of an input in another folder.
  EXPECT_EQ(Run({"books/book.txt", "*"}).output,
            kBanner + FileTurnConsole("book.txt", "XEZ") + "\n");
  // A lone output with no input of its name is a book.
  std::filesystem::remove_all(folder_);
  inputs_.clear();
  AddInput("x.out", "text");
  EXPECT_EQ(Run({"/fb2", "*"}).output, kBanner + FileTurnConsole("x.out", "XEZ") + "\n");
  EXPECT_TRUE(Exists("x.fb2"));
}

TEST_F(DriverTest, AbsolutePathIsAFileNotAnOption) {
  AddInput("in/book.txt", "text");
  // Under Wine the Linux root is the drive Z:, and a Windows path that
  // begins with "/" is an option.
  const bool wine_from_linux = WindowsProgramUnderTest() && folder_[0] == '/';
  const ChildResult result = Run({(wine_from_linux ? "Z:" : "") + folder_ + "/in/book.txt"});
  EXPECT_EQ(result.output, kBanner + FileTurnConsole("book.txt", "XEZ") + "\n");
  EXPECT_EQ(Output("book.out"), "text\r\n");
}

TEST_F(DriverTest, SlashArgumentAfterAFileIsAFile) {
  AddInput("book.txt", "text");
  const ChildResult result = Run({"/opt", "book.txt", "/q"});
  EXPECT_EQ(result.output, kBanner + FileTurnConsole("book.txt", "XEZ") +
                               Dos("\n/q: нет такого файла\n") + "\n");
}

TEST_F(DriverTest, EmptyAndBlankFilesGiveEmptyOutputs) {
  AddInput("empty.txt", "");
  AddInput("crnul.txt", std::string("\r\0\r\r\0", 5));
  const ChildResult result = Run({"empty.txt", "crnul.txt"});
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл empty.txt ->\nЗагрузка файла...") +
                               FileTurnConsole("crnul.txt", "XEZ") + "\n");
  EXPECT_TRUE(Exists("empty.out"));
  EXPECT_EQ(Output("empty.out"), "");
  EXPECT_EQ(Output("crnul.out"), "");
}

TEST_F(DriverTest, BinaryDataIsRefusedAndKept) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
  AddInput("noise.bin", bytes);
  const ChildResult result = Run({"noise.bin"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.output.find(Dos("noise.bin: это не текст, а двоичные данные")),
            std::string::npos);
  EXPECT_FALSE(Exists("noise.out"));
}

TEST_F(DriverTest, InputThatIsItsOwnOutputIsPassedOver) {
  AddInput("x.out", "precious");
  AddInput("book.txt", "book");
#ifdef _WIN32
  std::filesystem::create_hard_link(folder_ + "/book.txt", folder_ + "/book.out");
#else
  std::filesystem::create_symlink("book.txt", folder_ + "/book.out");
#endif
  const std::string skipped = Dos("\nВходной файл совпадает с выходным, пропущен...\n");
  const ChildResult result = Run({"x.out", "book.txt"});
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл x.out ->\nЗагрузка файла...") + skipped +
                               Dos("\n Файл book.txt ->\nЗагрузка файла...") + skipped + "\n");
}

TEST_F(DriverTest, OutputThatCannotBeCreated) {
  AddInput("book.txt", "book");
  AddInput("next.txt", "next");
  std::filesystem::create_directory(folder_ + "/book.out");
  const ChildResult result = Run({"book.txt", "next.txt"});
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл book.txt ->\nЗагрузка файла...") +
                               Dos("\nОшибка создания OUT...\nbook.out: это папка, а не файл\n") +
                               FileTurnConsole("next.txt", "XEZ") + "\n");
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(Output("next.out"), "next\r\n");
}

TEST_F(DriverTest, InputThatCannotBeOpened) {
  AddInput("locked.txt", "secret");
  std::filesystem::permissions(folder_ + "/locked.txt", std::filesystem::perms::none);
  std::string path = "locked.txt";
  std::string name = "locked.txt";
  if (std::ifstream(folder_ + "/locked.txt").good()) {
    std::filesystem::permissions(folder_ + "/locked.txt", std::filesystem::perms::owner_all);
    if (WindowsProgramUnderTest()) GTEST_SKIP() << "this user reads every file";
    // This user reads files without read permission; a write-only kernel
    // setting refuses reading to everyone.
    path = "/proc/sys/vm/drop_caches";
    name = "drop_caches";
    if (!std::filesystem::exists(path) || std::ifstream(path).good()) {
      GTEST_SKIP() << "no file here that this user cannot open";
    }
  }
  const ChildResult result = Run({path});
  std::filesystem::permissions(folder_ + "/locked.txt", std::filesystem::perms::owner_all);
  EXPECT_EQ(result.output, kBanner + Dos("\n Файл ") + name + Dos(" ->\nЗагрузка файла...") +
                               Dos("\nОшибка открытия TXT...\n") + path +
                               Dos(": нет доступа\n") + "\n");
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_FALSE(Exists("locked.out"));
  EXPECT_FALSE(Exists("drop_caches.out"));
}

TEST_F(DriverTest, FailedWriteMakesNoOutput) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the size limit is set through a POSIX shell";
  AddInput("book.txt", std::string(200000, 'a'));
  // A file size limit of 10 blocks makes the write of the output fail.
  const ChildResult result =
      RunProgram("/bin/sh", {"-c", std::string("ulimit -f 10; exec '") + VERNA_BINARY + "' book.txt"},
                 folder_);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.output.find(Dos("\nСохранение файла...\n\nОшибка записи OUT...\n"
                                   "book.out: нет места на диске\n")),
            std::string::npos);
  EXPECT_FALSE(Exists("book.out"));
}

TEST_F(DriverTest, ConsoleFollowsAUtf8Locale) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows console shows cp866 as it is";
  const ChildResult result =
      RunProgram(ProgramUnderTest(), {}, folder_, "", {"LC_ALL=C.UTF-8"});
  EXPECT_NE(result.output.find("Чистка и склейка текста (вер. 2.04)"), std::string::npos);
  EXPECT_NE(result.output.find("Запуск: VERNA файлы"), std::string::npos);
}

// A signal during a big file's passes: the two messages, an empty output,
// no further file, the status of the signal.
void ExpectOrderlyInterruption(const std::string& folder, bool terminate,
                               const std::string& message, int status) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(StartChild({ProgramUnderTest(), "big.txt", "next.txt"}, folder,
                         {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"}, &child, &error))
      << error;
  std::string output;
  ASSERT_TRUE(ReadChildOutputUntil(&child, Dos("Загрузка файла..."), &output));
  ASSERT_TRUE(SignalChild(child, terminate));
  const ChildResult result = FinishChild(&child, output);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_status, status);
  EXPECT_NE(result.output.find(Dos(message) + Dos("Завершение операции...\n")), std::string::npos)
      << Utf8FromCp866(result.output);
  EXPECT_EQ(result.output.find("next.txt"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder + "/big.out"), "");
  EXPECT_FALSE(std::filesystem::exists(folder + "/next.out"));
  EXPECT_EQ(result.output.substr(result.output.size() - 1), "\n");
}

TEST_F(DriverTest, InterruptionEndsTheRunInOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "no signal reaches another process here; tested from Linux under Wine";
#endif
  std::string big;
  for (int i = 0; i < 1 << 20; ++i) big += "Line of a big book, line number n.\n";
  AddInput("big.txt", big);
  AddInput("next.txt", "next");
  ExpectOrderlyInterruption(folder_, false, "\n\nРабота программы прервана пользователем!\n", 130);
  // Under Wine only the interrupt becomes the console's Ctrl-C event.
  if (!WindowsProgramUnderTest()) {
    ExpectOrderlyInterruption(folder_, true, "\n\nРабота программы прервана !\n", 143);
  }
}

// The speller's self-test at start-up: only a speller that accepts
// эксперт and rejects уксперт is asked. A book broken at экс^перт shows
// which: the speller joins it, else the question does. A speller not used
// is said once, on the standard error, with why; the standard output is
// the same either way.
TEST_F(DriverTest, SpellerSelfTest) {
#ifndef _WIN32
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows build reads the registry";
#endif
  const std::string language_key =
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal]\n";
  const std::string fake_engine = "\"Engine\"=\"" + RegistryText(VERNA_FAKE_PROOFING) + "\"\n";
  WriteFileBytes(folder_ + "/expert.txt", Cp1251FromUtf8("эксперт\n"));
  WriteFileBytes(folder_ + "/both.txt", Cp1251FromUtf8("эксперт\nуксперт\n"));
  AddInput("book.txt", Dos("экс^перт\n"));
  WriteFileBytes(folder_ + "/not-a-library", "garbage");
  const std::string store = folder_ + "/store.reg";
  const std::string off = "Проверка орфографии не используется: ";
#ifdef _WIN32
  const std::string store_name = SettingsStoreName();
#else
  const std::string store_name = store;
#endif
  struct {
    const char* name;
    std::string store;  // empty: none
    bool usable;
    std::string said;  // on the standard error, in UTF-8
  } cases[] = {
      {"no store", "", false, off + "настройки не найдены в " + store_name + "\n"},
#ifndef _WIN32  // the registry holds no garbage
      {"a store of garbage", "garbage\n", false, off + "настройки не найдены в " + store_name + "\n"},
#endif
      {"a store naming no engine", "REGEDIT4\n" + language_key + "\"Dictionary\"=\"x\"\n", false,
       off + "настройки не называют модуль проверки\n"},
      {"a store naming a missing library",
       "REGEDIT4\n" + language_key + "\"Engine\"=\"" + RegistryText(folder_) +
           "/missing-library\"\n\"Dictionary\"=\"x\"\n",
       false, off + "модуль не загружается: " + folder_ + "/missing-library\n"},
      {"a store naming a file that is no library",
       "REGEDIT4\n" + language_key + "\"Engine\"=\"" + RegistryText(folder_) +
           "/not-a-library\"\n\"Dictionary\"=\"x\"\n",
       false, off + "модуль не загружается: " + folder_ + "/not-a-library\n"},
      {"a missing dictionary",
       "REGEDIT4\n" + language_key + fake_engine + "\"Dictionary\"=\"" +
           RegistryText(folder_ + "/missing.txt") + "\"\n",
       false, off + "словарь не открывается: " + folder_ + "/missing.txt\n"},
      {"a speller that knows the correct word",
       "REGEDIT4\n" + language_key + fake_engine + "\"Dictionary\"=\"" +
           RegistryText(folder_ + "/expert.txt") + "\"\n",
       true, ""},
      {"a speller that accepts every word",
       "REGEDIT4\n" + language_key + fake_engine + "\"Dictionary\"=\"" +
           RegistryText(folder_ + "/both.txt") + "\"\n",
       false, off + "модуль не прошёл самопроверку: " + VERNA_FAKE_PROOFING + "\n"},
#ifdef VERNA_REGISTRY_FILE
      {"the built store and module", ReadFileBytes(VERNA_REGISTRY_FILE), true, ""},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> environment;
    if (c.store.empty()) {
      RemoveSettingsStore(store);
    } else {
      UseSettingsStore(store, c.store);
    }
    environment.push_back("VERNA_REGISTRY=" + store);
    const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt", "book.txt"}, folder_,
                                          "", environment, folder_ + "/errors");
    EXPECT_EQ(result.exit_status, 2);  // the second turn's output is taken
    EXPECT_EQ(result.output.find(Dos("экс- перт - дефис?")) == std::string::npos, c.usable)
        << Utf8FromCp866(result.output);
    EXPECT_EQ(Utf8FromCp866(ReadFileBytes(folder_ + "/errors")), c.said);
    EXPECT_EQ(Output("book.out"), WithCrLf(Dos("эксперт\n")));
  }
  RemoveSettingsStore(store);
  RemoveEnvironmentEntry("VERNA_REGISTRY");
}

// A library on every core, as the README gives it: one program a book from
// xargs -P (which gives each an empty standard input: questions join),
// outputs in the current folder. Twenty books, each a part of the
// sample book, some with LF line ends, come out as one run over all of them
// in turn makes them.
TEST_F(DriverTest, LibraryOnEveryCoreAsInOneRun) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the recipe is a POSIX shell's";
  const std::string sample = ReadFileBytes(VERNA_SAMPLES "/book.txt");
  ASSERT_FALSE(sample.empty());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 20; ++i) {
    // From the i-th line on, longer the later the book.
    std::size_t at = 0;
    for (std::size_t line = 0; line < i; ++line) at = sample.find('\n', at) + 1;
    std::string book = sample.substr(at, 400 + 150 * i);
    if (i % 3 == 1) book.erase(std::remove(book.begin(), book.end(), '\r'), book.end());
    names.push_back("book" + std::to_string(10 + i) + ".txt");
    AddInput("library/" + names.back(), book);
    AddInput("one/" + names.back(), book);
  }
  const ChildResult parallel = RunProgram(
      "/bin/sh",
      {"-c", "find library -name '*.txt' -print0 | xargs -0 -n 1 -P \"$(nproc)\" \"$0\"",
       ProgramUnderTest()},
      folder_);
  EXPECT_EQ(parallel.exit_status, 0) << parallel.output;
  std::vector<std::string> args;
  for (const std::string& name : names) args.push_back(name);
  EXPECT_EQ(Run(args, "", "/one").exit_status, 0);
  for (const std::string& name : names) {
    const std::string out = name.substr(0, name.size() - 4) + ".out";
    SCOPED_TRACE(out);
    ASSERT_TRUE(Exists(out));
    EXPECT_EQ(Output(out), Output("one/" + out));
  }
}

#ifdef VERNA_REGISTRY_FILE
// With the speller or without it, the program runs the same way.
TEST_F(DriverTest, RunsWithAndWithoutTheSpeller) {
  AddInput("book.txt", Cp1251FromUtf8("Глава первая\r\nЖили-были дед и баба.\r\n"));
  const std::string broken_store = folder_ + "/broken.reg";
  WriteFileBytes(broken_store, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"x\"=\"y\"\n");
  for (const std::string& store : {std::string(VERNA_REGISTRY_FILE), broken_store,
                                   std::string("/nonexistent/verna.reg")}) {
    SCOPED_TRACE(store);
    const ChildResult result =
        RunProgram(ProgramUnderTest(), {"book.txt"}, folder_, "", {"VERNA_REGISTRY=" + store});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner + FileTurnConsole("book.txt", "WIN") + "\n");
    EXPECT_EQ(Output("book.out"), WithCrLf(Dos("Глава первая Жили-были дед и баба.\n")));
  }
}

// The bundled sample book in its final form: one paragraph a line, broken
// words glued by the speller without a question, footer and footnote
// handled, punctuation corrected, headings set apart.
TEST_F(DriverTest, SampleBookComesOutClean) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows build has no Russian speller";
  AddInput("book.txt", ReadFileBytes(VERNA_SAMPLES "/book.txt"));
  const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt"}, folder_, "",
                                        {"VERNA_REGISTRY=" VERNA_REGISTRY_FILE});
  EXPECT_EQ(result.output, kBanner + FileTurnConsole("book.txt", "WIN") + "\n");
  EXPECT_EQ(Output("book.out"), ReadFileBytes(VERNA_TEST_DATA "/sample_book.out"));
}

#endif

}  // namespace
