#include "passes/input/encoding_detection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "charset/cp1251.h"
#include "tests/test_support.h"

namespace {

TextEncoding Detect(const std::string& bytes) {
  WorkingTexts texts;
  LoadSourceText(texts, bytes);
  return DetectTextEncoding(texts);
}

// Bypasses LoadSourceText and the rest of the detection, so a wrong answer here points at the
// letter counts and their margin, not at an earlier rule.
bool KoiReading(const std::string& bytes) {
  return ReadsAsKoi8r(
      CountBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size())));
}

// Works on the two-byte UTF-8 forms, since the capitals of р-я have a different lead byte from the
// small letters. For example п (D0 BF) becomes D0 9F, and р (D1 80) becomes D0 A0. The letter ё
// (D1 91) lies past 8F and is copied as it is, like ASCII and everything else outside the two
// ranges.
std::string Upper(const std::string& utf8) {
  std::string upper;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // The 0 after the last byte is in neither range, so a lead byte at the very end is copied
    // instead of reading past the string.
    const auto next = i + 1 < utf8.size() ? static_cast<uint8_t>(utf8[i + 1]) : 0;
    // а-п (D0 B0-BF) and р-я (D1 80-8F) to А-Я (D0 90-AF).
    if (b == 0xD0 && next >= 0xB0) {
      upper += {'\xD0', static_cast<char>(next - 0x20)};
      ++i;
    } else if (b == 0xD1 && next >= 0x80 && next <= 0x8F) {
      upper += {'\xD0', static_cast<char>(next + 0x20)};
      ++i;
    } else {
      upper += utf8[i];
    }
  }
  return upper;
}

struct DetectionCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
};

TEST(EncodingDetectionTest, Verdicts) {
  const std::string paragraph = RussianParagraph();
  std::string book;
  while (book.size() < 20000) book += paragraph + "\n";
  std::string with_many_flaws;
  for (int part = 0; part < 12; ++part) with_many_flaws += book.substr(0, 5000) + "\xFF";
  std::string latin;
  while (latin.size() < 40000) latin += "The quick brown fox jumps over the lazy dog.\n";
  const DetectionCase cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + paragraph, TextEncoding::kUtf8},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", TextEncoding::kUtf8},
      {"UTF-8 mark before cp1251 bytes", "\xEF\xBB\xBF" + Cp1251FromUtf8("Привет"), TextEncoding::kUtf8},
      {"UTF-16 little-endian mark", "\xFF\xFE" + Utf16FromUtf8("Да", false), TextEncoding::kUtf16LittleEndian},
      {"UTF-16 big-endian mark", "\xFE\xFF" + Utf16FromUtf8("Да", true), TextEncoding::kUtf16BigEndian},
      // Without the mark, the places of the NULs tell.
      {"UTF-16 little-endian paragraph without a mark", Utf16FromUtf8(paragraph, false),
       TextEncoding::kUtf16LittleEndian},
      {"UTF-16 big-endian paragraph without a mark", Utf16FromUtf8(paragraph, true),
       TextEncoding::kUtf16BigEndian},
      {"UTF-16 big-endian Latin line without a mark", Utf16FromUtf8("The quick brown fox.\r\n", true),
       TextEncoding::kUtf16BigEndian},
      {"cp1251 with a stray NUL", Cp1251FromUtf8("Привет, мир") + std::string(1, '\0') + "\r\n",
       TextEncoding::kCp1251},
      {"UTF-8 of one line", "Привет, мир\n", TextEncoding::kUtf8},
      {"UTF-8 of one letter", "я", TextEncoding::kUtf8},
      {"UTF-8 of a whole paragraph", paragraph, TextEncoding::kUtf8},
      {"UTF-8 of a pre-reform letter only", "\xD1\xA3", TextEncoding::kUtf8},
      // Valid UTF-8 without a Cyrillic letter: the count decides.
      {"UTF-8 of Latin letters", "caf\xC3\xA9", TextEncoding::kUndecided},
      {"cp866 that reads as a Samaritan letter", Cp866FromUtf8("раб"), TextEncoding::kCp866},
      {"cp1251 that reads as a cedilla", Cp1251FromUtf8("Вё"), TextEncoding::kCp1251},
      // A broken byte in a short text: not UTF-8; but a download cut inside
      // the last letter is.
      {"UTF-8 with a byte of cp1251 at its end", "Привет\xFF", TextEncoding::kCp1251},
      {"UTF-8 cut inside its last letter", std::string("Привет").substr(0, 11), TextEncoding::kUtf8},
      {"UTF-8 cut inside a three-byte sign", "Привет\xE2\x80", TextEncoding::kUtf8},
      // A book's worth of UTF-8: a few stray bytes, fewer than one in ten
      // thousand, leave it UTF-8; more do not, nor letters of a code page
      // among Latin text with no Cyrillic of UTF-8.
      {"UTF-8 book with three stray bytes", book + "\xFF" + book + "\xC0\x80" + book,
       TextEncoding::kUtf8},
      {"UTF-8 book with a stray byte every few thousand", with_many_flaws, TextEncoding::kCp1251},
      {"Latin text with a cp1251 word", latin + Cp1251FromUtf8("Привет") + latin,
       TextEncoding::kCp1251},
      {"plain ASCII", "abc\r\n", TextEncoding::kUndecided},
      {"cp1251", Cp1251FromUtf8("Привет, мир\r\n"), TextEncoding::kCp1251},
      {"cp1251 capitals", Cp1251FromUtf8("ЭЮЯЭЮЯЭЮЯ"), TextEncoding::kCp1251},
      {"cp1251 paragraph", Cp1251FromUtf8(paragraph), TextEncoding::kCp1251},
      {"cp1251 paragraph in capitals", Cp1251FromUtf8(Upper(paragraph)), TextEncoding::kCp1251},
      {"cp866", Cp866FromUtf8("Привет, мир\r\n"), TextEncoding::kCp866},
      {"cp866 paragraph", Cp866FromUtf8(paragraph), TextEncoding::kCp866},
      {"KOI8-R paragraph", Koi8rFromUtf8(paragraph), TextEncoding::kKoi8r},
      {"KOI8-R paragraph in capitals", Koi8rFromUtf8(Upper(paragraph)), TextEncoding::kKoi8r},
      {"KOI8-R paragraph with CR LF", Koi8rFromUtf8(paragraph + "\r\n" + paragraph), TextEncoding::kKoi8r},
      // Too few letters for the margin: a short KOI8-R line stays cp1251.
      {"KOI8-R of one word", Koi8rFromUtf8("Привет"), TextEncoding::kCp1251},
  };
  for (const DetectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Detect(c.bytes), c.encoding);
  }
}

// The first `letters` Russian letters of a UTF-8 text and all between them.
std::string FirstLetters(const std::string& utf8, int letters) {
  // Counts lead bytes, D0 or D1, as letters. The loop leaves `end` on the byte after the last
  // counted lead byte, so the `end + 1` below takes in that letter's second half: for one letter
  // of "да", `end` stops at 1 and two bytes are returned. If the text has fewer letters, `end`
  // reaches its size and the whole text comes back.
  std::size_t end = 0;
  for (int seen = 0; end < utf8.size() && seen < letters; ++end) {
    seen += static_cast<uint8_t>(utf8[end]) == 0xD0 || static_cast<uint8_t>(utf8[end]) == 0xD1;
  }
  return utf8.substr(0, end + 1);
}

TEST(EncodingDetectionTest, KoiReadingNeedsAParagraph) {
  const std::string paragraph = RussianParagraph();
  const std::string letters300 = FirstLetters(paragraph, 300);
  EXPECT_TRUE(KoiReading(Koi8rFromUtf8(letters300)));
  // The margin holds from a hundred letters on, in either case.
  for (const std::string& text : {FirstLetters(paragraph, 100), Upper(FirstLetters(paragraph, 100))}) {
    // The trace shows which of the two texts, small letters or capitals, has failed.
    SCOPED_TRACE(text);
    EXPECT_TRUE(KoiReading(Koi8rFromUtf8(text)));
    EXPECT_FALSE(KoiReading(Cp1251FromUtf8(text)));
  }
}

// Real books: each corpus book in cp1251 is never taken for KOI8-R, as a
// whole or a paragraph of 300 letters or more at a time, and in KOI8-R
// always is. Characters outside ASCII and the Russian alphabet, which
// KOI8-R lacks, are left out.
TEST(EncodingDetectionTest, CorpusBooksAndTheirParagraphs) {
  const std::string corpus = VERNA_SHARED "/corpus/";
  // A missing folder skips the test instead of failing it; once the folder exists, the count of
  // books at the end must be above 0.
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  int books = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    // The loop decodes its input as UTF-8, so the files named as cp1251 must stay out; one of them
    // is read separately after the loop.
    if (entry.path().extension() != ".txt" || name.find("cp1251") != std::string::npos) continue;
    SCOPED_TRACE(name);
    ++books;
    const std::string utf8 = ReadFileBytes(entry.path().string());
    std::string win;
    std::string koi;
    // An offset into `win` that serves `koi` too: each kept character adds one byte to both, so
    // the two strings have the same length at every step.
    std::size_t paragraph_start = 0;
    int letters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<uint8_t>(utf8[i]);
      if (b < 0x80) {
        win += utf8[i];
        koi += utf8[i];
      } else {
        // The lead byte gives the length of the sequence: F0 and up means 4 bytes, E0 and up 3,
        // anything lower 2.
        const std::size_t width = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const std::string character = utf8.substr(i, width);
        // Leaves `i` on the character's last byte, so the loop's own increment moves to the next
        // character, and the line below can read the second byte of a pair at `utf8[i]`.
        i += width - 1;
        // Only two-byte characters are decoded, as the Russian letters all have that length. D0 90
        // gives (0x10 << 6) | 0x10 = 0x410, which is А. Longer ones become 0 and are dropped by
        // the next test.
        const char32_t c = width == 2 ? ((b & 0x1Fu) << 6) | (utf8[i] & 0x3Fu) : 0;
        // Ё (0x401) and ё (0x451) lie outside the unbroken run from А to я and need their own
        // comparisons.
        if ((c < 0x410 || c > 0x44F) && c != 0x401 && c != 0x451) continue;
        win += Cp1251FromUtf8(character);
        koi += Koi8rFromUtf8(character);
        ++letters;
      }
      if (utf8[i] != '\n') continue;
      // Shorter paragraphs are not judged alone, because the KOI8-R reading needs enough letters;
      // they still count in the verdict on the whole book.
      if (letters >= 300) {
        const std::string win_paragraph = win.substr(paragraph_start);
        EXPECT_FALSE(KoiReading(win_paragraph)) << Utf8FromCp1251(win_paragraph);
        EXPECT_TRUE(KoiReading(koi.substr(paragraph_start))) << Utf8FromCp1251(win_paragraph);
      }
      // Runs at each line end, checked or not; otherwise the letters of several short lines would
      // add up and be judged as one paragraph.
      paragraph_start = win.size();
      letters = 0;
    }
    EXPECT_EQ(Detect(win), TextEncoding::kCp1251);
    EXPECT_EQ(Detect(koi), TextEncoding::kKoi8r);
    EXPECT_EQ(Detect(utf8), TextEncoding::kUtf8);
  }
  // Without this, a folder with no matching file would pass with nothing checked.
  EXPECT_GT(books, 0);
  const std::string cp1251_book = ReadFileBytes(corpus + "03_dostoevsky_prestuplenie_i_nakazanie.cp1251.txt");
  if (!cp1251_book.empty()) {
    EXPECT_EQ(Detect(cp1251_book), TextEncoding::kCp1251);
  }
}

}  // namespace
