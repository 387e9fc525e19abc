// End to end: the program's /fb2 and /epub outputs, their names and
// failures, and the books read back by the readers people use where they
// are installed (pandoc, epubcheck, xmllint).
#include "driver/ebook_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

constexpr char kPandoc[] = "/usr/bin/pandoc";
constexpr char kJava[] = "/usr/bin/java";
constexpr char kEpubcheck[] = "/usr/bin/epubcheck";
constexpr char kXmllint[] = "/usr/bin/xmllint";

bool Installed(const char* path) { return std::ifstream(path).good(); }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A book of our own with parts, chapters, a footnote and a poem, cp1251,
// hard-wrapped with paragraph indents.
std::string OwnBook() {
  return Cp1251FromUtf8(
      "Петр Сидоров\r\nДом у реки\r\n\r\n     Часть первая\r\n\r\n     Глава I\r\n"
      "     Утром  над  рекой  стоял  туман, и старый дом казался пустым. Хозяин\r\n"
      "вышел на крыльцо и долго смотрел на воду*.\r\n"
      "     * Река Сороть.\r\n\r\n"
      "     Глава II\r\n"
      "     Вечером пришли гости, и в доме стало шумно и светло до самой ночи.\r\n"
      "     Часть вторая\r\n\r\n     Глава I\r\n     Зимой дом замело по самые окна.\r\n");
}

TEST(EbookSaveTest, OptionsWriteTheEbooksInPlaceOfTheOut) {
  const struct {
    std::vector<std::string> options;
    bool out, fb2, epub;
  } cases[] = {
      {{}, true, false, false},
      {{"/FB2"}, false, true, false},
      {{"/epub"}, false, false, true},
      {{"/Epub", "/few", "/fb2", "/utf8"}, false, true, true},
  };
  std::string plain_console;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    const std::string folder = MakeTempFolder();
    WriteFileBytes(folder + "/book.txt", OwnBook());
    std::vector<std::string> args = c.options;
    args.push_back("book.txt");
    const ChildResult result = RunProgram(ProgramUnderTest(), args, folder);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(Exists(folder + "/book.out"), c.out);
    EXPECT_EQ(Exists(folder + "/book.fb2"), c.fb2);
    EXPECT_EQ(Exists(folder + "/book.epub"), c.epub);
    EXPECT_TRUE(SaveTemporaryFiles(folder).empty());
    // The console says the same whatever is written.
    if (plain_console.empty()) plain_console = result.output;
    EXPECT_EQ(result.output, plain_console);
  }
}

TEST(EbookSaveTest, PartsChaptersAndANoteAsTheReaderFindsThem) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.txt", OwnBook());
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"/fb2", "/epub", "book.txt"}, folder).exit_status, 0);
  const std::string fb2 = ReadFileBytes(folder + "/book.fb2");
  for (const char* piece :
       {"<book-title>Дом у реки</book-title>", "<first-name>Петр</first-name>",
        "<section>\n<title>\n<p>Часть первая</p>\n</title>\n<section>\n<title>\n<p>Глава I</p>",
        "<a l:href=\"#n1\" type=\"note\">*</a>", "<section id=\"n1\">"}) {
    EXPECT_NE(fb2.find(piece), std::string::npos) << piece << "\n" << fb2;
  }
  // The EPUB's entries are stored: its navigation stands in its bytes.
  const std::string epub = ReadFileBytes(folder + "/book.epub");
  EXPECT_NE(epub.find("<li><a href=\"s1.xhtml\">Часть первая</a><ol>\n"
                      "<li><a href=\"s2.xhtml\">Глава I</a></li>\n"
                      "<li><a href=\"s3.xhtml\">Глава II</a></li>\n</ol></li>\n"
                      "<li><a href=\"s4.xhtml\">Часть вторая</a><ol>"),
            std::string::npos);
}

TEST(EbookSaveTest, EbookNamesFollowTheRulesOfTheOut) {
  // twin.txt and twin.text would both write twin.epub: the later is refused
  // and the run ends with 2; a .out of the same name is no clash.
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/twin.txt", OwnBook());
  WriteFileBytes(folder + "/twin.text", Cp1251FromUtf8("Совсем другая книга.\r\n"));
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"twin.txt"}, folder).exit_status, 0);
  const ChildResult result =
      RunProgram(ProgramUnderTest(), {"/epub", "twin.txt", "twin.text"}, folder);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.output.find("twin.epub"), std::string::npos) << result.output;
  EXPECT_NE(ReadFileBytes(folder + "/twin.epub").find("Дом у реки"), std::string::npos);
  EXPECT_FALSE(Exists(folder + "/twin.fb2"));
  EXPECT_TRUE(SaveTemporaryFiles(folder).empty());

  // A folder where the book would go: the same message as for the .out,
  // and the name left as it was.
  const std::string other = MakeTempFolder();
  WriteFileBytes(other + "/book.txt", OwnBook());
  std::filesystem::create_directory(other + "/book.fb2");
  const ChildResult taken = RunProgram(ProgramUnderTest(), {"/fb2", "/epub", "book.txt"}, other);
  EXPECT_EQ(taken.exit_status, 2);
  EXPECT_NE(taken.output.find("book.fb2"), std::string::npos) << taken.output;
  EXPECT_FALSE(Exists(other + "/book.epub"));
  EXPECT_TRUE(SaveTemporaryFiles(other).empty());
}

TEST(EbookSaveTest, AnEmptyBookIsABookWithoutText) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/empty.txt", "");
  const ChildResult result = RunProgram(ProgramUnderTest(), {"/fb2", "/epub", "empty.txt"}, folder);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(ReadFileBytes(folder + "/empty.fb2").find("<book-title>empty</book-title>"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder + "/empty.epub").substr(30, 28), "mimetypeapplication/epub+zip");
}

TEST(EbookSaveTest, AFailedWriteSaysSoAndPlacesNothing) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the size limit is set through a POSIX shell";
  const std::string folder = MakeTempFolder();
  std::string book;
  while (book.size() < 200000) book += OwnBook();
  WriteFileBytes(folder + "/book.txt", book);
  // A file size limit of 10 blocks makes the write of each book fail.
  const ChildResult result = RunProgram(
      "/bin/sh",
      {"-c", std::string("ulimit -f 10; exec '") + VERNA_BINARY + "' /fb2 /epub book.txt"},
      folder);
  EXPECT_EQ(result.exit_status, 2);
  for (const char* name : {"book.fb2", "book.epub"}) {
    EXPECT_NE(result.output.find(Cp866FromUtf8(std::string("\nОшибка записи OUT...\n") + name +
                                               ": нет места на диске\n")),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(Exists(folder + "/" + name));
  }
  EXPECT_TRUE(SaveTemporaryFiles(folder).empty());
}

// The words of a text: runs of letters and digits (any byte of a UTF-8
// character counts as a letter).
std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::string word;
  for (const char c : text + " ") {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      word += c;
    } else if (!word.empty()) {
      ++words[word];
      word.clear();
    }
  }
  return words;
}

// The share of the words of `truth` that `text` has too.
double WordRecall(const std::string& truth, const std::string& text) {
  const std::map<std::string, int> want = Words(truth);
  const std::map<std::string, int> have = Words(text);
  long total = 0;
  long found = 0;
  for (const auto& word : want) {
    total += word.second;
    const auto other = have.find(word.first);
    if (other != have.end()) found += std::min(word.second, other->second);
  }
  return total == 0 ? 1.0 : static_cast<double>(found) / total;
}

// A paragraph by its words, numbers left out: a note's mark is "*" in the
// .out and "[1]" or "*" in a reader's text. Empty for a line of signs.
std::string ParagraphKey(const std::string& text) {
  std::string key;
  std::string word;
  bool digits = true;
  for (const char c : text + " ") {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      word += c;
      digits = digits && b >= '0' && b <= '9';
      continue;
    }
    if (!word.empty() && !digits) key += (key.empty() ? "" : " ") + word;
    word.clear();
    digits = true;
  }
  return key;
}

// Paragraphs as pandoc's plain text gives them (between blank lines) or as
// the .out does (a line each), by their keys, lines of signs left out.
std::vector<std::string> Paragraphs(const std::string& text, bool line_each) {
  std::vector<std::string> paragraphs;
  std::string current;
  std::istringstream lines(text);
  std::string line;
  const auto flush = [&]() {
    const std::string key = ParagraphKey(current);
    if (!key.empty()) paragraphs.push_back(key);
    current.clear();
  };
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      flush();
      continue;
    }
    current += ' ' + line;
    if (line_each) flush();
  }
  flush();
  return paragraphs;
}

// F1 of the reader's paragraphs against the .out's. A reader shows a title
// of two or three lines as one heading: such a paragraph matches the lines
// it joins.
double ParagraphF1(const std::string& out, const std::string& plain) {
  const std::vector<std::string> truth = Paragraphs(out, true);
  std::map<std::string, std::vector<std::size_t>> where;  // key -> first lines
  std::map<std::string, std::size_t> span;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    std::string joined = truth[i];
    for (std::size_t k = 1; k <= 3 && i + k <= truth.size(); ++k) {
      if (k > 1) joined += " " + truth[i + k - 1];
      where[joined].push_back(i);
      span[joined] = k;
    }
  }
  std::vector<bool> used(truth.size(), false);
  const std::vector<std::string> have = Paragraphs(plain, true);
  std::size_t matched = 0;
  std::size_t recovered = 0;
  for (const std::string& p : have) {
    const auto it = where.find(p);
    if (it == where.end()) continue;
    for (const std::size_t first : it->second) {
      if (used[first]) continue;
      for (std::size_t k = 0; k < span[p]; ++k) used[first + k] = true;
      ++matched;
      recovered += span[p];
      break;
    }
  }
  if (have.empty() || truth.empty()) return 0;
  const double precision = static_cast<double>(matched) / have.size();
  const double recall = static_cast<double>(recovered) / truth.size();
  return precision + recall == 0 ? 0 : 2 * precision * recall / (precision + recall);
}

// Cleans `book` (named `name` in a new folder) as .out in UTF-8 and as both
// e-books, and reads the e-books back with every reader installed.
void CheckWithReaders(const std::string& name, const std::string& book, bool paragraphs,
                      bool verse = false) {
  SCOPED_TRACE(name);
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/" + name + ".txt", book);
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"/utf8", name + ".txt"}, folder).exit_status, 0);
  ASSERT_EQ(RunProgram(ProgramUnderTest(), {"/fb2", "/epub", name + ".txt"}, folder).exit_status, 0);
  const std::string out = ReadFileBytes(folder + "/" + name + ".out");
  if (verse) {
    // Nearly every line of a poem is a line of verse; the rest are its
    // headings, its stanzas' numbers and a prose note or two.
    const std::string fb2 = ReadFileBytes(folder + "/" + name + ".fb2");
    const std::vector<std::string> all = Paragraphs(out, true);
    const std::size_t numbers = static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const std::string& line) {
          return !line.empty() && line.find_first_not_of("IVXLCM0123456789.") == std::string::npos;
        }));
    const std::size_t lines = all.size() - numbers;
    std::size_t verse_lines = 0;
    for (std::size_t at = 0; (at = fb2.find("<v>", at)) != std::string::npos; ++at) ++verse_lines;
    std::size_t titles = 0;
    for (std::size_t at = 0; (at = fb2.find("<title>\n", at)) != std::string::npos; ++at) ++titles;
    EXPECT_GE(static_cast<double>(verse_lines), 0.9 * static_cast<double>(lines - titles));
  }
  if (Installed(kXmllint)) {
    const ChildResult lint = RunProgram(kXmllint, {"--noout", name + ".fb2"}, folder);
    EXPECT_EQ(lint.exit_status, 0) << lint.output;
  }
  if (Installed(kJava) && Installed(kEpubcheck)) {
    const ChildResult check =
        RunProgram(kJava, {"-jar", kEpubcheck, "-q", name + ".epub"}, folder);
    EXPECT_EQ(check.exit_status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  }
  if (!Installed(kPandoc)) return;
  for (const char* format : {"fb2", "epub"}) {
    SCOPED_TRACE(format);
    const ChildResult plain = RunProgram(
        kPandoc, {"-f", format, "-t", "plain", "--wrap=none", name + "." + format}, folder);
    ASSERT_EQ(plain.exit_status, 0);
    // The e-books keep words together where the text has plain spaces.
    std::string read = plain.output;
    for (std::size_t at = 0; (at = read.find("\u00A0", at)) != std::string::npos;) {
      read.replace(at, 2, " ");
    }
    EXPECT_GE(WordRecall(out, read), 0.999);
    // A small book's few paragraphs make the reader's own (its title, the
    // notes' heading) weigh too much to measure.
    if (paragraphs) {
      EXPECT_GE(ParagraphF1(out, read), 0.95);
    }
  }
}

// A book of 70,000 chapters: more entries than a plain zip counts, saved
// whole, and read back by a reader of zips.
TEST(EbookSaveTest, ABookOfSeventyThousandChapters) {
  const std::string folder = MakeTempFolder();
  std::string book;
  for (int i = 1; i <= 70000; ++i) {
    const std::string n = std::to_string(i);
    book += "Глава " + n + "\r\n\r\n   Текст главы номер " + n + ".\r\n\r\n";
  }
  WriteFileBytes(folder + "/many.txt", Cp1251FromUtf8(book));
  const ChildResult result = RunProgram(ProgramUnderTest(), {"/epub", "many.txt"}, folder);
  EXPECT_EQ(result.exit_status, 0) << Utf8FromCp866(result.output);
  const std::string epub = ReadFileBytes(folder + "/many.epub");
  ASSERT_GT(epub.size(), 22u);
  EXPECT_EQ(epub.substr(epub.size() - 22, 4), "PK\x05\x06");
  EXPECT_EQ(epub.substr(epub.size() - 42, 4), "PK\x06\x07");  // the 64-bit end's locator
#ifndef _WIN32  // a Linux reader, run from the Linux tests
  if (Installed("/usr/bin/unzip")) {
    const ChildResult unzip = RunProgram("/usr/bin/unzip", {"-tq", "many.epub"}, folder);
    EXPECT_EQ(unzip.exit_status, 0) << unzip.output;
    EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;
    const ChildResult list = RunProgram("/usr/bin/unzip", {"-l", "many.epub"}, folder);
    EXPECT_NE(list.output.find("70007 files"), std::string::npos) << list.output.substr(0, 400);
  }
#endif
  std::filesystem::remove_all(folder);
}

TEST(EbookSaveTest, ReadersReadTheBooksBack) {
  if (WindowsProgramUnderTest()) GTEST_SKIP() << "the readers run on the Linux build";
  CheckWithReaders("own", OwnBook(), false);
  // Corpus books of each kind: parts and chapters, chapters with footnotes,
  // verse.
  const struct {
    const char* file;
    std::size_t most;
    bool verse;
  } books[] = {
      {"02_tolstoy_anna_karenina.txt", 400000, false},
      {"08_pushkin_kapitanskaya_dochka.txt", SIZE_MAX, false},
      {"16_pushkin_evgenii_onegin.txt", SIZE_MAX, true},
      {"17_pushkin_boris_godunov.txt", SIZE_MAX, true},
  };
  for (const auto& book : books) {
    std::string text = ReadFileBytes(std::string(VERNA_SHARED) + "/corpus/" + book.file);
    if (text.empty()) continue;
    if (text.size() > book.most) text.resize(text.rfind('\n', book.most) + 1);
    CheckWithReaders(std::string(book.file).substr(0, 2), text, true, book.verse);
  }
}

}  // namespace
