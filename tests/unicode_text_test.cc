#include "passes/input/unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "passes/input/codepage.h"
#include "tests/test_support.h"

namespace {

struct Converted {
  std::string text;
  int64_t unknown = 0;
};

enum class Form { kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

// `bytes` converted as `form`, the target's room at the start no more than
// `room`, so that it must grow on the way.
Converted Convert(const std::string& bytes, Form form, std::size_t room = SIZE_MAX) {
  WorkingTexts texts;
  LoadSourceText(texts, bytes);
  texts.TargetCapacity = std::min(texts.TargetCapacity, room);
  Converted converted;
  converted.unknown = form == Form::kUtf8 ? ConvertUtf8Text(texts)
                                          : ConvertUtf16Text(texts, form == Form::kUtf16BigEndian);
  EXPECT_FALSE(texts.MemoryExhausted);
  converted.text = TargetString(texts);
  return converted;
}

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::string expected;  // cp866
  int64_t unknown;
};

TEST(UnicodeTextTest, Utf8Characters) {
  const Utf8Case cases[] = {
      {"pre-reform letters", "Вѣра и міръ, Ѳома, сѵнодъ, ІѢѲѴ", Dos("Вера и миръ, Фома, синодъ, ИЕФИ"), 0},
      {"accents of Latin letters go", "café naïve Ødegaard Łódź Dvořák",
       "cafe naive Odegaard Lodz Dvorak", 0},
      {"Latin letters without a plain form", "Straße æ", "Stra?e ?", 2},
      {"cp866's own signs and box drawing", "√■∙═║░", "\xFB\xFE\xF9\xCD\xBA\xB0", 0},
      {"cp1251's signs by its rules", "… ™ © ® ±", "... TM (C) (R) +-", 0},
      {"soft hyphen, no-break space, numero, degree", "а\u00ADб\u00A0№°", Dos("а\x1Fб") + "\xFF\xFC\xF8", 0},
      // An OCR export's "¬" at a line's end is the soft hyphen; elsewhere the
      // box sign cp1251's table gives it.
      {"the not sign at a line end", "пре¬\nкрасный вы¬ \r\nход фа¬\fза ко¬",
       Dos("пре\x1F\nкрасный вы\x1F \nход фа\x1F\fза ко\x1F"), 0},
      {"the not sign inside a line", "a ¬b¬ c", "a \xBF" "b\xBF c", 0},
      {"cp1251's quotes and dash", "„а“ «б» ‘в’ г–д", Dos("\"а\" \"б\" `в' г-д"), 0},
      {"reversed quotes", "‟а‛", Dos("\"а'"), 0},
      {"em dash between letters", "а—б", Dos("а - б"), 0},
      {"em dash after a space before CR LF", "а —\r\nб", Dos("а -\nб"), 0},
      {"em dash first and last", "—а—", Dos("- а -"), 0},
      {"em dash before a tab", "а—\tб", Dos("а -\tб"), 0},
      {"figure dash and horizontal bar as the em dash", "а‒б―в", Dos("а - б - в"), 0},
      {"hyphens and the minus as the hyphen", "кто‐то и‑так −5", Dos("кто-то и-так -5"), 0},
      {"other spaces as a space", "а\u2003б\u2009в\u202Fг\u3000д", Dos("а б в г д"), 0},
      {"em dash before an em space is followed by it only", "а—\u2003б", Dos("а - б"), 0},
      {"zero-width characters and a mark inside the text go", "а\u200Bб\uFEFFв\u2060г", Dos("абвг"), 0},
      {"stress marks go", "мо́ре и́ли", Dos("море или"), 0},
      {"a breve and a diaeresis make й and ё", "и\u0306И\u0306е\u0308Е\u0308а\u0306", Dos("йЙёЁа"), 0},
      {"a combining mark first in the text goes", "\u0301а", Dos("а"), 0},
      {"CR and NUL go", std::string("a\r\nb\0c", 6), "a\nbc", 0},
      {"the mark at the start is passed over", "\xEF\xBB\xBFабв", Dos("абв"), 0},
      {"other scripts and C1 controls", "日本\u0085", "???", 3},
      {"beyond the 16-bit plane", "a\xF0\x9F\x98\x80z", "a?z", 1},
      // Broken UTF-8 (read when a mark said UTF-8): one "?" for the bytes
      // that began a sequence, and for each stray byte.
      {"a cp1251 byte", "а\xFF" "б", Dos("а?б"), 1},
      {"a sequence cut short", "a\xE2\x80z", "a?z", 1},
      {"a sequence cut at the end", "a\xE2\x80", "a?", 1},
      {"an overlong form", "\xC0\xAF", "??", 2},
      {"a surrogate", "\xED\xA0\x80", "???", 3},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", 4},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = Convert(c.utf8, Form::kUtf8);
    EXPECT_EQ(converted.text, c.expected);
    EXPECT_EQ(converted.unknown, c.unknown);
  }
}

struct Utf16Case {
  const char* name;
  std::string little_endian;  // the big-endian form has each pair swapped
  std::string expected;
  int64_t unknown;
};

TEST(UnicodeTextTest, Utf16Units) {
  const std::string letters = Utf16FromUtf8("Вѣра—мир", false);
  const Utf16Case cases[] = {
      {"letters and a sign", "\xFF\xFE" + letters, Dos("Вера - мир"), 0},
      {"without the mark", letters, Dos("Вера - мир"), 0},
      {"a surrogate pair", std::string("a\0\x3D\xD8\x00\xDEz\0", 8), "a?z", 1},
      {"a lone high surrogate", std::string("a\0\x3D\xD8z\0", 6), "a?z", 1},
      {"a lone low surrogate", std::string("a\0\x00\xDEz\0", 6), "a?z", 1},
      {"a high surrogate at the end", std::string("a\0\x3D\xD8", 4), "a?", 1},
      {"an odd last byte", std::string("a\0z", 3), "a?", 1},
      {"an odd byte alone", "z", "?", 1},
      {"NUL and CR", std::string("a\0\0\0\r\0\n\0", 8), "a\n", 0},
      {"the not sign at a line end and inside one", Utf16FromUtf8("а¬ \r\nб¬в¬", false),
       Dos("а\x1F \nб") + "\xBF" + Dos("в\x1F"), 0},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string big_endian = c.little_endian;
    for (std::size_t i = 0; i + 1 < big_endian.size(); i += 2) std::swap(big_endian[i], big_endian[i + 1]);
    for (const auto& [form, bytes] : {std::pair{Form::kUtf16LittleEndian, c.little_endian},
                                      std::pair{Form::kUtf16BigEndian, big_endian}}) {
      const Converted converted = Convert(bytes, form);
      EXPECT_EQ(converted.text, c.expected);
      EXPECT_EQ(converted.unknown, c.unknown);
    }
  }
}

// A text of every character cp1251 holds, drawn at random with the signs
// before blanks, letters and the end, long enough for several stretches of
// the fast paths: in UTF-8 and UTF-16 it comes out as the cp1251
// conversion makes it, also when the target grows on the way. Left out:
// the unassigned 0x98, and "І" and "і", which Unicode books get as the
// pre-reform letter.
TEST(UnicodeTextTest, EveryCp1251CharacterAsInCp1251) {
  std::string alphabet;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x98 && b != 0xB2 && b != 0xB3) alphabet += static_cast<char>(b);
  }
  const std::string letters = Cp1251FromUtf8("абвгдеж ЭЮЯ");
  std::mt19937 random(1251);
  for (int round = 0; round < 4; ++round) {
    std::string cp1251;
    const std::size_t size = round == 0 ? 300 : 200000;
    while (cp1251.size() < size) {
      cp1251 += random() % 2 ? alphabet[random() % alphabet.size()] : letters[random() % letters.size()];
      if (random() % 50 == 0) cp1251 += "\x97\r\n";
    }
    if (round == 1) cp1251 += "\x97";
    SCOPED_TRACE(round);
    WorkingTexts texts;
    LoadSourceText(texts, cp1251);
    ConvertWinText(texts);
    const std::string expected = TargetString(texts);
    const std::string utf8 = Utf8FromCp1251(cp1251);
    for (std::size_t room : {SIZE_MAX, std::size_t{100}}) {
      const Converted from_utf8 = Convert(utf8, Form::kUtf8, room);
      ASSERT_TRUE(from_utf8.text == expected);
      EXPECT_EQ(from_utf8.unknown, 0);
      ASSERT_TRUE(Convert("\xEF\xBB\xBF" + utf8, Form::kUtf8, room).text == expected);
      ASSERT_TRUE(Convert("\xFF\xFE" + Utf16FromUtf8(utf8, false), Form::kUtf16LittleEndian, room).text ==
                  expected);
      ASSERT_TRUE(Convert("\xFE\xFF" + Utf16FromUtf8(utf8, true), Form::kUtf16BigEndian, room).text ==
                  expected);
    }
  }
}

// A broken sequence at every character's place in a text of several
// blocks (ASCII, letters, two- and three-byte signs, CR LF) makes it not
// UTF-8; a valid three-byte sign in the same places does not. The check
// takes sixteen bytes at once and must find the break wherever it falls.
TEST(UnicodeTextTest, BrokenUtf8AtEveryPlace) {
  const std::string line = "\xD0\x96\xD0\xB8\xD0\xBB\xD0\xB8 \xE2\x80\x94 \xC2\xAB\xD0\xB4"
                           "\xD0\xB0\xC2\xBB and\xE2\x80\xA6 \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB8"
                           " \xD0\x81\xD0\xB6\r\n";
  const std::string text = line + line + line;
  const auto is_utf8 = [](const std::string& bytes) {
    return IsUtf8WithCyrillic(reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int64_t>(bytes.size()));
  };
  ASSERT_TRUE(is_utf8(text));
  const std::string breaks[] = {"\x80", "\xBF", "\xD0", "\xE2\x80", "\xC0\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xFF"};
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) {
      // A follower: put ASCII in its place, and its lead has none.
      std::string cut = text;
      cut[at] = 'x';
      ASSERT_FALSE(is_utf8(cut)) << "follower at " << at;
      continue;
    }
    for (const std::string& broken : breaks) {
      ASSERT_FALSE(is_utf8(text.substr(0, at) + broken + text.substr(at))) << "at " << at;
    }
    ASSERT_TRUE(is_utf8(text.substr(0, at) + "\xE2\x80\x94" + text.substr(at))) << "at " << at;
  }
  // The Cyrillic letter may come last, after many blocks of ASCII.
  const std::string ascii(100, 'a');
  EXPECT_TRUE(is_utf8(ascii + "\xD1\x8F"));
  EXPECT_FALSE(is_utf8(ascii + "\xC3\xA9"));
}

}  // namespace
