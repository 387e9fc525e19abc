// What the tests share: fixtures written in readable UTF-8 and turned into
// the program's code pages, temporary folders, and running the built program.
#ifndef VERNA_TESTS_TEST_SUPPORT_H_
#define VERNA_TESTS_TEST_SUPPORT_H_

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/hyphen_question.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "platform/process.h"
#include "text/working_texts.h"

std::string Cp866FromUtf8(const std::string& utf8);
std::string Cp1251FromUtf8(const std::string& utf8);
std::string Utf8FromCp866(const std::string& cp866);
std::string Utf8FromCp1251(const std::string& cp1251);
std::string Koi8rFromUtf8(const std::string& utf8);
// Characters of the 16-bit plane only, without a byte-order mark.
std::string Utf16FromUtf8(const std::string& utf8, bool big_endian);

// A paragraph of ordinary Russian prose of our own, 600 characters, in UTF-8.
std::string RussianParagraph();

// The program's console, cp866: the banner, and one file's whole turn with
// its encoding's verdict ("WIN", "DOS", "XEZ", "UTF" or "KOI").
std::string BannerConsole();
std::string FileTurnConsole(const std::string& name, const std::string& verdict);

// The text with every line feed as CR LF, as the program writes its output.
std::string WithCrLf(const std::string& text);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// FNV-1a, fed a piece at a time, so that big files are never held whole.
struct Checksum {
  uint64_t hash = 14695981039346656037ull;
  uint64_t size = 0;
  void Add(const char* bytes, std::size_t length);
  void Add(const std::string& bytes) { Add(bytes.data(), bytes.size()); }
  bool operator==(const Checksum& other) const {
    return hash == other.hash && size == other.size;
  }
};
Checksum FileChecksum(const std::string& path);

// The names in `folder` and its subfolders that a save's new file has.
std::vector<std::string> SaveTemporaryFiles(const std::string& folder);

// A new empty folder under the system's temporary folder.
std::string MakeTempFolder();

// The program the end-to-end tests run: the built verna, or the program
// named by VERNA_TEST_PROGRAM (the Windows build, started under Wine).
std::string ProgramUnderTest();

// True when that program is the Windows build, where the cases that need
// POSIX (links, FIFOs, size limits, the locale) do not apply.
bool WindowsProgramUnderTest();

// The settings store the program and the spell engine read. On POSIX it is
// the REGEDIT4 file at `path`, named by VERNA_REGISTRY; on Windows the same
// text goes into the registry with "reg import", and the keys it may hold
// are removed first. RegistryText escapes a path for such a text.
void UseSettingsStore(const std::string& path, const std::string& regedit4);
void RemoveSettingsStore(const std::string& path);
std::string RegistryText(const std::string& text);

// Runs `program` with `args` in `folder`, feeding `input` and closing its
// standard input, with LC_ALL=C, no settings store and the user's settings
// folder under `folder` unless `environment` says otherwise.
// Its standard error goes to the file `error_path` when one is named.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& input = "",
                       const std::vector<std::string>& environment = {},
                       const std::string& error_path = "");

// The number after "key" in the JSON that the quality tools print (score.py,
// pdfbook.py check), the first one after the name `after`; -1 when there
// is none.
double JsonNumberAfter(const std::string& json, const std::string& after, const std::string& key);

// A cleaned text and the record the steps would leave with it, written
// with a tag before each line the record names: "@c1 Глава I" a heading
// (its kind: v volume, b book, p part, a act, c chapter, e scene, n number,
// w title word, N notes, s separator, d date, t a stanza's number, o a
// note's; then its level), "@~ " a kept line of verse and "@~/ "
// one whose stanza ends after it, "@S " a speaker's name, "@_ " the footnote rule (the rest of the
// line is the rule's own text), "@* " a footnote paragraph, its mark the
// "*"s it opens with. The text comes out in cp866, the tags gone.
void MakeRecordedText(const std::string& tagged_utf8, std::string* cp866, BookRecord* record);

// Sets the working texts to `text`, as the driver leaves them before a pass:
// the texts with room for twice the text.
void LoadSourceText(WorkingTexts& texts, const std::string& text);
// The text a pass has written so far.
std::string TargetString(const WorkingTexts& texts);
// The text the last FinishPass left in the source.
std::string SourceString(const WorkingTexts& texts);

// Answers dehyphenation's questions with `keys`, one a question, and notes
// each question as the word was shown, "left- right"; after the last key
// the input has ended. At a question it may also ask the run to stop, as
// the interruption handler would.
class KeysAsker final : public KeyedAsker {
 public:
  explicit KeysAsker(std::string keys = "") : keys_(std::move(keys)) {}
  int ReadAnswerKey(std::string_view left, std::string_view right) override;

  std::vector<std::string> questions;
  std::size_t keys_used = 0;
  bool stop_at_question = false;

 private:
  std::string keys_;
};

// Up to `max_length` random cp866 bytes of letters of both cases, Latin
// look-alikes, ё and е, and the signs that bound or bind words ("^", "-",
// "'", a space, a line feed): short words that collide often.
std::string RandomWordText(std::mt19937* random, std::size_t max_length);

// Runs the cleanup pass over `text` as the driver does, with the line
// buffers at their start-up size; the text it wrote.
std::string CleanAsTheDriverDoes(const std::string& text);

#endif  // VERNA_TESTS_TEST_SUPPORT_H_
