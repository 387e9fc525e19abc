// What the tests share: fixtures written in readable UTF-8 and turned into
// the program's code pages, temporary folders, and running the built program.
#ifndef VERNA_TESTS_TEST_SUPPORT_H_
#define VERNA_TESTS_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "platform/process.h"

std::string Cp866FromUtf8(const std::string& utf8);
std::string Cp1251FromUtf8(const std::string& utf8);
std::string Utf8FromCp866(const std::string& cp866);

// The program's console, cp866: the banner, and one file's whole turn with
// its code-page verdict ("WIN", "DOS" or "XEZ").
std::string BannerConsole();
std::string FileTurnConsole(const std::string& name, const std::string& verdict);

// The text with every line feed as CR LF, as the program writes its output.
std::string WithCrLf(const std::string& text);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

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
// standard input, with LC_ALL=C and no settings store unless `environment`
// says otherwise.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& input = "",
                       const std::vector<std::string>& environment = {});

// Sets the working texts to `text`, as the driver leaves them before a pass.
void LoadSourceText(const std::string& text);
// The text a pass has written so far.
std::string TargetString();
// The text the last FinishPass left in the source.
std::string SourceString();

// Runs the cleanup pass over `text` as the driver does, with the line
// buffers at their start-up size; the text it wrote.
std::string CleanAsTheDriverDoes(const std::string& text);

#endif  // VERNA_TESTS_TEST_SUPPORT_H_
