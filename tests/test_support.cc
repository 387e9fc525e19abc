/*
 * Gives the tests their input bytes, settings, temporary folders and child processes, and turns
 * results back into strings they can compare. Text starts as UTF-8 literals, is decoded to code
 * points and then encoded as cp866, cp1251, KOI8-R or UTF-16; two reverse converters lead back to
 * UTF-8. A text can be cleaned in process, through WorkingTexts, or by a child program started in
 * a given folder and environment. In-process work shares the global StopRequested, which
 * LoadSourceText clears. Several helpers report trouble as nonfatal test failures, so they still
 * return a value and the test goes on.
 */
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "charset/cp1251.h"
#include "charset/cp866.h"
#include "passes/cleanup/cleanup.h"
#include "passes/cleanup/headings.h"
#include "platform/files.h"

namespace {

// The lead byte alone decides the length, and continuation bytes are not checked, so the input
// must be well formed and stay within U+FFFF. For example, D1 91 gives (0x11 << 6) | 0x11 =
// U+0451.
std::vector<char32_t> DecodeUtf8(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      i += 1;
    } else if (b < 0xE0) {
      // Masking with 0x3F also drops the sign bits that a negative char brings along when it is
      // widened.
      out.push_back(((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else {
      out.push_back(((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                    (utf8[i + 2] & 0x3F));
      i += 3;
    }
  }
  return out;
}

// The inverse of DecodeUtf8, with the same limit of U+FFFF. For example, U+2014 becomes E2 80 94.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// KOI8-R's letters from 0xC0, the small ones, then from 0xE0 the capitals
// in the same order.
const char32_t kKoi8rLetters[] = U"юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";

}  // namespace

std::string Cp866FromUtf8(const std::string& utf8) {
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    const uint8_t b = UnicodeToCp866(c);
    // Zero stands for "no such character", so only a real U+0000 may produce it. The failure is
    // nonfatal and the zero byte is still appended, which keeps one output byte for each code
    // point.
    if (b == 0 && c != 0) ADD_FAILURE() << "no cp866 form for U+" << std::hex
                                        << static_cast<uint32_t>(c);
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string Cp1251FromUtf8(const std::string& utf8) {
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    const uint8_t b = UnicodeToCp1251(c);
    if (b == 0 && c != 0) ADD_FAILURE() << "no cp1251 form for U+" << std::hex
                                        << static_cast<uint32_t>(c);
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string BannerConsole() {
  return Cp866FromUtf8(
      "\n"
      "-----------------------------------------------------------         \n"
      "            Чистка и склейка текста (вер. 2.04)         \n"
      "         \n"
      "-----------------------------------------------------------         \n");
}

// The name and the verdict go in as raw bytes, without conversion, so the caller passes them in
// the encoding expected on the console.
std::string FileTurnConsole(const std::string& name, const std::string& verdict) {
  std::string text = Cp866FromUtf8("\n Файл ") + name +
                     Cp866FromUtf8(" ->\nЗагрузка файла...\nПроверка кодировки...") + " [" +
                     verdict + "]...";
  // Only these three verdicts announce a change of encoding. Each stage brings its own leading
  // line break, so this one can be left out without disturbing its neighbours.
  if (verdict == "WIN" || verdict == "UTF" || verdict == "KOI") {
    text += Cp866FromUtf8("\nСмена кодировки на DOS...");
  }
  return text + Cp866FromUtf8(
                    "\nУдаление форматирования пробелами...\nУдаление переносов слов..."
                    "\nУдаление мусора и корректировка знаков препинания..."
                    "\nСохранение файла...\n");
}

// Each "\n" gains a "\r", even one that already has it, so pass text with bare line feeds.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Utf8FromCp866(const std::string& cp866) {
  std::string out;
  for (char ch : cp866) {
    const auto b = static_cast<unsigned char>(ch);
    // The table holds only the upper half of the code page, so byte 0x80 is its entry 0. The
    // unsigned copy matters: a plain char may be negative there and would pass for ASCII.
    AppendUtf8(out, b < 0x80 ? b : kCp866ToUnicode[b - 0x80]);
  }
  return out;
}

std::string Utf8FromCp1251(const std::string& cp1251) {
  std::string out;
  for (char ch : cp1251) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b < 0x80 ? b : kCp1251ToUnicode[b - 0x80]);
  }
  return out;
}

std::string Koi8rFromUtf8(const std::string& utf8) {
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Minus one means "not found yet". ASCII maps to itself and skips the search; a letter's place
    // in the list is its offset from 0xC0, so "а" at index 1 becomes 0xC1 and "А" at index 33
    // becomes 0xE1.
    int b = c < 0x80 ? static_cast<int>(c) : -1;
    for (int i = 0; i < 64 && b < 0; ++i) {
      if (kKoi8rLetters[i] == c) b = 0xC0 + i;
    }
    // These three characters lie outside the run of 64 letters and need their own codes.
    if (c == U'ё') b = 0xA3;
    if (c == U'Ё') b = 0xB3;
    if (c == 0x00A0) b = 0x9A;
    if (b < 0) ADD_FAILURE() << "no KOI8-R form for U+" << std::hex << static_cast<uint32_t>(c);
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// Writes one 16-bit unit for each code point and no byte order mark. "П", U+041F, becomes 04 1F in
// big-endian order and 1F 04 otherwise.
std::string Utf16FromUtf8(const std::string& utf8, bool big_endian) {
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    // The braces make a string of two chars; parentheses would select the constructor taking a
    // count and a fill character.
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

std::string RussianParagraph() {
  return "Утром над рекой стоял густой туман, и старый паромщик долго прислушивался к "
         "плеску воды, прежде чем отвязать лодку. Он знал здесь каждый камень и каждую "
         "мель, но в такую погоду даже опытный человек мог сбиться с пути. На другом берегу "
         "его уже ждали: две женщины с корзинами, мальчик с удочкой и почтальон, который "
         "всегда торопился и всегда опаздывал. Паромщик не спешил. Он медленно греб, считая "
         "удары весел, и думал о том, что зима в этом году придет рано, что крышу на сарае "
         "надо бы починить до первого снега и что внук обещал приехать на праздники. Туман "
         "понемногу редел, и вдали уже показалась пристань.";
}

// A file that cannot be opened reads as an empty string, just like an empty file. Binary mode
// keeps "\r\n" intact on Windows.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The running hash carries over between calls, so the result depends on the bytes and their order,
// not on how they were split into blocks: adding "ab" equals adding "a" and then "b".
void Checksum::Add(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
  }
  size += length;
}

Checksum FileChecksum(const std::string& path) {
  Checksum sum;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  // The last, short read fails yet still delivers bytes, hence the test of gcount. With 1.5 MiB,
  // the second read fails with half a block, which is added, and the third gets nothing and ends
  // the loop. A file that cannot be opened leaves the sum as constructed.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    sum.Add(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  return sum;
}

// Searches subfolders too, going by the name alone. Errors go to the error code instead of being
// thrown: a missing folder gives an empty list, and a walk that breaks off returns what it had
// found.
std::vector<std::string> SaveTemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(
           folder, std::filesystem::directory_options::skip_permission_denied, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (IsSaveTemporaryName(name.c_str())) found.push_back(it->path().string());
  }
  return found;
}

// The clock keeps separate runs apart, and the counter separates calls within one process that see
// the same tick. Nothing here deletes the folder afterwards.
std::string MakeTempFolder() {
  static std::atomic<int> counter{0};
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::ostringstream name;
  name << "verna-" << (info ? info->name() : "test") << "-"
       << std::chrono::steady_clock::now().time_since_epoch().count() << "-"
       << counter++;
  std::string leaf = name.str();
  // Names of parameterised tests contain slashes, which would otherwise create nested folders:
  // "Reads/0" becomes "Reads_0".
  for (char& c : leaf) {
    if (c == '/') c = '_';
  }
  const auto folder = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string ProgramUnderTest() {
  const char* program = std::getenv("VERNA_TEST_PROGRAM");
  return program != nullptr ? program : VERNA_BINARY;
}

// Away from Windows, setting VERNA_TEST_PROGRAM at all, even to an empty value, counts as testing
// a Windows program.
bool WindowsProgramUnderTest() {
#ifdef _WIN32
  return true;
#else
  return std::getenv("VERNA_TEST_PROGRAM") != nullptr;
#endif
}

namespace {

#ifdef _WIN32
// The keys the tests' stores write, removed before each store and after.
void RemoveTestKeys() {
  // The exit code is ignored because the key may well not exist; /f suppresses the confirmation
  // prompt.
  std::system("reg delete \"HKLM\\Software\\Microsoft\\Shared Tools\\Proofing Tools\" /f"
              " >NUL 2>&1");
  std::system("reg delete \"HKLM\\Software\\Test\" /f >NUL 2>&1");
}
#endif

}  // namespace

void UseSettingsStore(const std::string& path, const std::string& regedit4) {
  WriteFileBytes(path, regedit4);
#ifdef _WIN32
  // An import merges into keys already present, so values from an earlier store would survive
  // without this removal.
  RemoveTestKeys();
  EXPECT_EQ(std::system(("reg import \"" + path + "\" >NUL 2>&1").c_str()), 0) << regedit4;
#else
  SetEnvironmentEntry("VERNA_REGISTRY", path.c_str());
#endif
}

void RemoveSettingsStore(const std::string& path) {
  std::filesystem::remove(path);
#ifdef _WIN32
  RemoveTestKeys();
#else
  // The variable goes on naming the path, now without a file, rather than being unset.
  SetEnvironmentEntry("VERNA_REGISTRY", path.c_str());
#endif
}

// Escapes backslashes and quotes for a quoted string in a registry file, so C:\a becomes C:\\a.
std::string RegistryText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& input,
                       const std::vector<std::string>& environment,
                       const std::string& error_path) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  // The user's own settings in the test's folder: answers a run remembers
  // never reach the real user's list, nor does that list decide a test.
  std::vector<std::string> env = {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent/verna.reg",
                                  "XDG_CONFIG_HOME=" + folder + "/.config"};
  // The caller's entries follow the defaults, so a test passing its own VERNA_REGISTRY leaves two
  // entries for it in the list, its own last.
  env.insert(env.end(), environment.begin(), environment.end());
  ChildProcess child;
  std::string error;
  if (!StartChild(argv, folder, env, &child, &error, error_path)) {
    ADD_FAILURE() << "cannot start " << program << ": " << error;
    // Starting failed, so there is no child to write to or finish; the test gets a default result
    // along with the failure.
    return {};
  }
  WriteToChild(&child, input);
  return FinishChild(&child);
}

namespace {

// The entry a line's tag asks for; false for a line without a tag.
bool EntryOfTag(const std::string& tag, LineRecord* entry) {
  // Must come before the three-character branch below, which would otherwise take "@~/" for a
  // heading.
  if (tag == "@~" || tag == "@~/") {
    entry->role = LineRole::kVerse;
    entry->ends_stanza = tag == "@~/";
  } else if (tag == "@S") {
    entry->role = LineRole::kSpeaker;
  } else if (tag == "@_") {
    entry->role = LineRole::kFootnoteRule;
  } else if (tag == "@*") {
    entry->role = LineRole::kFootnote;
  } else if (tag.size() == 3 && tag[0] == '@') {
    // In the order of HeadingKind.
    static const std::string kKinds = "vbpacenwNsdto";
    // The letter's position is the enum value, so the string and HeadingKind must change together.
    // In "@c2", "c" is at index 4, giving kind 4 and level 2.
    const std::size_t kind = kKinds.find(tag[1]);
    EXPECT_NE(kind, std::string::npos) << tag;
    entry->role = LineRole::kHeading;
    entry->heading = static_cast<HeadingKind>(kind);
    entry->level = static_cast<uint8_t>(tag[2] - '0');
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Tags are stripped and become records, one output line for each input line, so the index counted
// here is also the line number in the cp866 result. A line whose first word is not a known tag
// stays as it is, "@" included.
void MakeRecordedText(const std::string& tagged_utf8, std::string* cp866, BookRecord* record) {
  ClearRecord(*record);
  std::string text;
  std::istringstream lines(tagged_utf8);
  std::string line;
  int64_t index = 0;
  for (; std::getline(lines, line); ++index) {
    const std::size_t space = line.find(' ');
    LineRecord entry;
    entry.line = index;
    if (line.rfind("@", 0) == 0 && space != std::string::npos &&
        EntryOfTag(line.substr(0, space), &entry)) {
      line = line.substr(space + 1);
      if (entry.role == LineRole::kFootnote) {
        // Counts the stars that open the note: "@* ** text" leaves "** text" and a length of 2.
        // Something other than a star must follow them.
        entry.mark_length = static_cast<uint8_t>(line.find_first_not_of('*'));
      }
      EXPECT_TRUE(AddLineRecord(*record, entry));
    }
    text += line + "\n";
  }
  // The loop ends each line with "\n", while getline hides whether the last one had it, so the
  // extra one is taken off here. Empty input produced no line and has nothing to remove.
  if (!tagged_utf8.empty() && tagged_utf8.back() != '\n') text.pop_back();
  *cp866 = Cp866FromUtf8(text);
}

void LoadSourceText(WorkingTexts& texts, const std::string& text) {
  // The added 16 keeps the request above zero even for an empty text.
  AllocateTexts(texts, 2 * text.size() + 16);
  std::copy(text.begin(), text.end(), texts.SourceText);
  texts.SourceLength = static_cast<int64_t>(text.size());
  texts.SourceText[texts.SourceLength] = 0;
  // The flag is global; a stop raised in an earlier test, for instance by KeysAsker, would
  // otherwise carry over into this one.
  StopRequested = false;
}

std::string TargetString(const WorkingTexts& texts) {
  return std::string(reinterpret_cast<const char*>(texts.TargetText),
                     static_cast<std::size_t>(texts.TargetLength));
}

std::string SourceString(const WorkingTexts& texts) {
  return std::string(reinterpret_cast<const char*>(texts.SourceText),
                     static_cast<std::size_t>(texts.SourceLength));
}

// Builds from 0 to max_length characters. Repeating a character in the alphabet raises its odds:
// "^" has 4 of the 27 places. Cyrillic letters and their Latin look-alikes are mixed on purpose of
// coverage, and converting to cp866 first makes each pick a whole character.
std::string RandomWordText(std::mt19937* random, std::size_t max_length) {
  static const std::string alphabet = Cp866FromUtf8("аАоОсСеЕёЁ") + "aAoOcC1^^^^--'  \n";
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(*random), ' ');
  for (char& c : text) c = alphabet[pick(*random)];
  return text;
}

int KeysAsker::ReadAnswerKey(std::string_view left, std::string_view right) {
  questions.push_back(std::string(left) + "- " + std::string(right));
  // The stop is only requested; the call still goes on to answer this question with a key.
  if (stop_at_question) StopRequested = true;
  if (keys_used >= keys_.size()) return kInputEnded;
  // Going through uint8_t keeps keys from 0x80 up positive where char is signed.
  return static_cast<uint8_t>(keys_[keys_used++]);
}

// The line buffers must be allocated and the source loaded before CleanText runs; the result is
// then read from the target text.
std::string CleanAsTheDriverDoes(const std::string& text) {
  WorkingTexts texts;
  CleanupLines lines;
  EXPECT_TRUE(AllocateCleanupLines(lines));
  LoadSourceText(texts, text);
  CleanText(texts, lines);
  EXPECT_FALSE(texts.MemoryExhausted);
  return TargetString(texts);
}

// A plain text search, not a parser: it takes the first matching key after the quoted section
// name, even beyond that section's end, and needs exactly one space after the colon. Returns -1
// when either name is absent.
double JsonNumberAfter(const std::string& json, const std::string& after, const std::string& key) {
  const std::size_t section = json.find("\"" + after + "\"");
  if (section == std::string::npos) return -1;
  const std::size_t at = json.find("\"" + key + "\": ", section);
  if (at == std::string::npos) return -1;
  // The 4 covers two quotes, the colon and the space: for the key "ms", 6 characters are skipped.
  // The conversion stops by itself at the comma or brace after the number.
  return std::stod(json.substr(at + key.size() + 4));
}
