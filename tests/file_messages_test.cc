// What a run says when a file goes wrong, end to end: the line that names
// the file and its reason, the run's status, and what is left on disk. Each
// row is one run of the built program in a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The banner, like the rest of the expected console text, is kept as cp866 bytes, so it can be
// joined to a row's text directly and converted as one string in Check.
const std::string kBanner = BannerConsole();
const std::string kBook = Cp1251FromUtf8("Мороз и солнце.\r\n");
// The same sentence as kBook after a run: cp866 in place of cp1251, with CRLF line ends. Check
// compares every listed output with this one value, so a row that expects an output must feed in
// this sentence, in whatever encoding; the UTF-16 row does so too.
const std::string kBookOut = WithCrLf(Dos("Мороз и солнце.\n"));

std::string Loading(const std::string& name) {
  // The name goes in as it is, outside Dos, which serves for the ASCII names used here. A refused
  // file's console text stops at this point and goes on with its reason, where a converted file
  // has FileTurnConsole instead.
  return Dos("\n Файл ") + name + Dos(" ->\nЗагрузка файла...");
}

// A zip whose first file is `name`, holding `content` as it is.
std::string Zip(const std::string& name, const std::string& content) {
  // The length is given because the signature is counted in bytes, not read up to a terminator.
  // With the 22 zeros after it the name's length lands at offset 26, and the name itself at 4 + 22
  // + 1 + 3 = 30.
  std::string header("PK\x03\x04", 4);
  header += std::string(22, '\0');
  // Only the low byte of the length is written and the high one stays zero, so a name must be
  // shorter than 256 bytes. "[Content_Types].xml" gives 19.
  header += static_cast<char>(name.size());
  header += std::string(3, '\0');
  return header + name + content + std::string(64, '\0');
}

// A name as a command to paste quotes it for the platform's shell.
std::string Quoted(const std::string& name, const std::string& posix) {
  return WindowsProgramUnderTest() ? "\"" + name + "\"" : posix;
}

// A book of pages as the messages name it: its format's word, the library
// that reads it, the tool whose advice a build without that library gives,
// and the advice's command.
struct PagesFormat {
  const char* word;
  const char* library;
  const char* tool;
  const char* command;
  bool read;  // the program under test reads it (the Windows one never)
};

#ifdef VERNA_READS_PDF
constexpr bool kBuiltWithPoppler = true;
#else
constexpr bool kBuiltWithPoppler = false;
#endif
#ifdef VERNA_READS_DJVU
constexpr bool kBuiltWithDjvulibre = true;
#else
constexpr bool kBuiltWithDjvulibre = false;
#endif

PagesFormat Pdf() {
  return {"PDF", "poppler", "pdftotext", "pdftotext -layout ",
          kBuiltWithPoppler && !WindowsProgramUnderTest()};
}

PagesFormat Djvu() {
  return {"DjVu", "djvulibre", "djvutxt", "djvutxt ",
          kBuiltWithDjvulibre && !WindowsProgramUnderTest()};
}

// The turn of a file of `format` that is none (a signature before a
// text): its reader finds it damaged, or a program without the reader
// refuses it with the advice, the name quoted as `quoted` for a POSIX
// shell.
std::string PagesTurn(const PagesFormat& format, const std::string& name,
                      const std::string& quoted) {
  const std::string word = format.word;
  const std::string library = format.library;
  if (format.read) {
    return Loading(name) + Dos("\nЧтение страниц " + word + " (" + library + ")...\n" + name +
                               ": документ повреждён, его страницы не прочитаны; файл пропущен\n");
  }
  return Loading(name) +
         Dos("\n" + name + ": это не текст, а документ " + word +
             "; программа собрана без библиотеки " + library + " и " + word +
             " не читает; файл пропущен. Текст из " + word + " извлекает " + format.tool + ": " +
             format.command) +
         Quoted(name, quoted) + "\n";
}

std::string PdfTurn(const std::string& name, const std::string& quoted) {
  return PagesTurn(Pdf(), name, quoted);
}

std::string DjvuTurn(const std::string& name, const std::string& quoted) {
  return PagesTurn(Djvu(), name, quoted);
}

// Random bytes of a fixed seed.
std::string Noise(std::size_t length) {
  std::mt19937 random(1251);
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(random() & 0xFF);
  return bytes;
}

struct Row {
  const char* name;
  // A name that ends in "/" makes a folder, and its bytes are then ignored.
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> args;
  std::string console;  // after the banner, before the run's last line feed
  int status;
  // In sorted order, since Check compares the whole list. Empty means that no regular .out file
  // may be left; a folder named book.out does not count.
  std::vector<std::string> outputs;  // the .out files left, besides what was there
};

class FileMessagesTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Plays one row from an empty folder. The checks here do not stop the test, so a row that fails
  // still lets the later rows run, and the trace says which row it was.
  void Check(const Row& row) {
    SCOPED_TRACE(row.name);
    // The fixture's folder serves all rows of a test, so it is emptied first; otherwise book.out
    // from one row would be counted in the next.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const auto& [name, bytes] : row.files) {
      if (name.back() == '/') {
        std::filesystem::create_directories(folder_ + "/" + name);
      } else {
        WriteFileBytes(folder_ + "/" + name, bytes);
      }
    }
    const ChildResult result = RunProgram(ProgramUnderTest(), row.args, folder_);
    EXPECT_EQ(result.exit_status, row.status);
    // Both sides are turned into UTF-8 only so that a mismatch prints as readable text.
    EXPECT_EQ(Utf8FromCp866(result.output), Utf8FromCp866(kBanner + row.console + "\n"));
    std::vector<std::string> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && entry.path().extension() == ".out") outputs.push_back(name);
    }
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, row.outputs);
    for (const std::string& output : row.outputs) {
      EXPECT_EQ(ReadFileBytes(folder_ + "/" + output), kBookOut) << output;
    }
  }

  std::string folder_;
};

TEST_F(FileMessagesTest, EachFailureIsNamedAndTheStatusSaysSo) {
  const Row rows[] = {
      {"a good book", {{"book.txt", kBook}}, {"book.txt"}, FileTurnConsole("book.txt", "WIN"), 0,
       {"book.out"}},
      {"a misspelt name", {}, {"boook.txt"}, Dos("\nboook.txt: нет такого файла\n"), 2, {}},
      {"a mask that matches nothing", {}, {"*.txt"},
       Dos("\n*.txt: под маску не подходит ни один файл\n"), 2, {}},
      {"a folder", {{"books/", ""}}, {"books"}, Dos("\nbooks: это папка, а не файл\n"), 2, {}},
      {"a good book and a missing one", {{"book.txt", kBook}}, {"book.txt", "gone.txt"},
       FileTurnConsole("book.txt", "WIN") + Dos("\ngone.txt: нет такого файла\n"), 2,
       {"book.out"}},
      {"an output that is a folder", {{"book.txt", kBook}, {"book.out/", ""}}, {"book.txt"},
       Loading("book.txt") + Dos("\nОшибка создания OUT...\nbook.out: это папка, а не файл\n"), 2,
       {}},
      {"two books of one name", {{"twin.txt", kBook}, {"twin.text", kBook}}, {"twin.*"},
       FileTurnConsole("twin.text", "WIN") + Loading("twin.txt") +
           Dos("\ntwin.out: уже записан в этом запуске из twin.text; файл twin.txt пропущен\n"),
       2, {"twin.out"}},
      {"a gzip file", {{"book.txt.gz", "\x1F\x8B\x08\x00" + kBook}}, {"book.txt.gz"},
       Loading("book.txt.gz") +
           Dos("\nbook.txt.gz: это не текст, а файл, сжатый gzip; файл пропущен\n"),
       2, {}},
      // A PDF's signature before a text: no PDF its reader can open, or
      // refused by a program without the reader.
      {"a PDF", {{"book.pdf", "%PDF-1.5\n" + kBook}}, {"book.pdf"},
       PdfTurn("book.pdf", "'book.pdf'"), 2, {}},
      // Pasted, the advice must not run what the name spells.
      {"a PDF whose name is a command", {{"my book; rm x.pdf", "%PDF-1.5\n"}},
       {"my book; rm x.pdf"}, PdfTurn("my book; rm x.pdf", "'my book; rm x.pdf'"), 2, {}},
      {"a PDF whose name holds a quote", {{"it's $HOME.pdf", "%PDF-1.5\n"}}, {"it's $HOME.pdf"},
       PdfTurn("it's $HOME.pdf", "'it'\\''s $HOME.pdf'"), 2, {}},
      {"a DjVu", {{"book.djvu", "AT&TFORM" + kBook}}, {"book.djvu"},
       DjvuTurn("book.djvu", "'book.djvu'"), 2, {}},
      {"a .docx", {{"book.docx", Zip("[Content_Types].xml", "<?xml?>")}}, {"book.docx"},
       Loading("book.docx") +
           Dos("\nbook.docx: это не текст, а документ Office (.docx); файл пропущен\n"),
       2, {}},
      {"an EPUB", {{"book.epub", Zip("mimetype", "application/epub+zip")}}, {"book.epub"},
       Loading("book.epub") + Dos("\nbook.epub: это не текст, а книга EPUB; файл пропущен\n"), 2,
       {}},
      // Not refused: UTF-16 without its mark is read as UTF-16.
      {"UTF-16 without its mark", {{"book.txt", Utf16FromUtf8("Мороз и солнце.\r\n", false)}},
       {"book.txt"}, FileTurnConsole("book.txt", "UTF"), 0, {"book.out"}},
      {"UTF-16 with its mark",
       {{"book.txt", "\xFF\xFE" + Utf16FromUtf8("Мороз и солнце.\r\n", false)}}, {"book.txt"},
       FileTurnConsole("book.txt", "UTF"), 0, {"book.out"}},
      {"random bytes after a UTF-16 mark", {{"noise.txt", "\xFF\xFE" + Noise(50000)}},
       {"noise.txt"},
       Loading("noise.txt") + Dos("\nnoise.txt: это не текст, а двоичные данные; файл пропущен\n"),
       2, {}},
      {"a short binary", {{"tiny.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)}},
       {"tiny.bin"},
       Loading("tiny.bin") + Dos("\ntiny.bin: это не текст, а двоичные данные; файл пропущен\n"), 2,
       {}},
      {"an .fb2.zip", {{"book.fb2.zip", Zip("book.fb2", "<?xml?>")}}, {"book.fb2.zip"},
       Loading("book.fb2.zip") +
           Dos("\nbook.fb2.zip: это не текст, а книга FB2 в архиве zip; файл пропущен\n"),
       2, {}},
  };
  for (const Row& row : rows) Check(row);
}

// Control bytes of a name never reach the terminal: each is shown as \xNN
// in every line that names the file, and the file itself is read and
// written by its own bytes.
TEST_F(FileMessagesTest, ControlBytesOfANameAreShownEscaped) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "Windows names hold no control bytes";
  const std::string title = "\x1b]0;owned\x07";
  const std::string shown = "\\x1b]0;owned\\x07";
  const Row rows[] = {
      {"a book", {{title + ".txt", kBook}}, {title + ".txt"},
       FileTurnConsole(shown + ".txt", "WIN"), 0, {title + ".out"}},
      {"a missing one", {}, {"gone\r\x7f.txt"}, Dos("\ngone\\x0d\\x7f.txt: нет такого файла\n"), 2,
       {}},
      {"a PDF", {{title + ".pdf", "%PDF-1.5\n"}}, {title + ".pdf"},
       PdfTurn(shown + ".pdf", "'" + shown + ".pdf'"), 2, {}},
      {"two of one name", {{title + ".txt", kBook}, {title + ".text", kBook}}, {"*"},
       FileTurnConsole(shown + ".text", "WIN") + Loading(shown + ".txt") + "\n" + shown +
           ".out" + Dos(": уже записан в этом запуске из ") + shown + ".text" + Dos("; файл ") +
           shown + ".txt" + Dos(" пропущен\n"),
       2, {title + ".out"}},
  };
  for (const Row& row : rows) Check(row);
}

// A refused file leaves an earlier output of its name as it was.
TEST_F(FileMessagesTest, RefusedFileKeepsAnEarlierOutput) {
  WriteFileBytes(folder_ + "/book.txt", "%PDF-1.4\n");
  // Text that no conversion of book.txt could produce, so a rewritten output cannot pass for the
  // old one.
  WriteFileBytes(folder_ + "/book.out", "earlier\r\n");
  EXPECT_EQ(RunProgram(ProgramUnderTest(), {"book.txt"}, folder_).exit_status, 2);
  EXPECT_EQ(ReadFileBytes(folder_ + "/book.out"), "earlier\r\n");
}

TEST_F(FileMessagesTest, ConsoleIsUtf8WhenTheLocaleSaysSoInstalledOrNot) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the Windows console shows cp866 as it is";
  struct {
    // NAME=value settings for the child. An empty value counts as not set, so with LC_ALL and
    // LC_CTYPE empty the choice falls to LANG.
    std::vector<std::string> environment;
    bool utf8;
  } cases[] = {
      {{"LC_ALL=", "LC_CTYPE=", "LANG=xx_YY.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=xx_YY.utf8", "LANG=C"}, true},
      {{"LC_ALL=C", "LANG=xx_YY.UTF-8"}, false},  // the first one set decides
      {{"LC_ALL=", "LC_CTYPE=", "LANG=ru_RU.KOI8-R"}, false},
      {{"LC_ALL=", "LC_CTYPE=", "LANG="}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.environment));
    const ChildResult result = RunProgram(ProgramUnderTest(), {}, folder_, "", c.environment);
    // Without arguments the program prints its own description. The phrase is sought as the UTF-8
    // bytes of this source, and the same words in cp866 are other bytes, so finding it tells the
    // encoding.
    const bool utf8 = result.output.find("Чистка и склейка текста") != std::string::npos;
    EXPECT_EQ(utf8, c.utf8);
    if (!c.utf8) {
      EXPECT_EQ(result.output.substr(0, kBanner.size()), kBanner);
    }
  }
}

}  // namespace
