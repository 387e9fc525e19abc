/*
 * Checks how lines are judged to be headings, what kind and level they get, and how the cleaned
 * text sets them apart. The early tests ask the classifying functions about one line at a time,
 * with cases written in UTF-8 and converted to cp866; others check the keyword tables and a small
 * BookRecord. The last two run the whole cleaning through CleanAsTheDriverDoes and look at its
 * blank lines. For real books the answers are compared with ExpectedHeading, which states the rule
 * a second time with its own word lists, so a change to what counts as a heading has to be made
 * there too.
 */
#include "passes/cleanup/headings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "charset/tables.h"
#include "passes/clean_book.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

// The pointer carries no end, so callers pass line.size() beside it, and the string must outlive
// the call.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

struct HeadingCase {
  const char* line;  // a cleaned line, UTF-8
  bool heading;
};

// Many false cases differ from a true one by a single sign or letter: "12." passes and "12.." does
// not, "***" passes and "****" does not. A rule made slightly looser or tighter therefore fails
// here by name.
TEST(HeadingsTest, WhichLinesAreHeadings) {
  const HeadingCase cases[] = {
      // Numbers, Arabic and Roman.
      {"12", true},
      {"12.", true},
      {"XIV", true},
      {"XIV.", true},
      {"I", true},
      {"MCL", true},
      {"1.2", false},
      {"12..", false},
      {".", false},
      {"MD", false},       // "D" is no Roman letter here
      {"ХIV", false},      // Cyrillic "Х"
      {"xiv", false},
      {"12 ", false},
      // Heading words, whole and in any case.
      {"Пролог.", true},
      {"ПРОЛОГ", true},
      {"Вместо пролога", true},
      {"* * *", true},
      {"* *", true},
      {"***", true},
      {"*", true},
      {"сборник рассказов", true},
      {"Сборник рассказов.", true},  // the longest entry and its dot
      {"Сборник рассказов!", false},
      {"  Пролог", true},            // leading spaces are skipped
      {"ПPOЛOГ", true},    // Latin "P" and "O"
      {"Примечания.", true},
      {"****", false},
      {"Пролог:", false},
      {"Пролог..", false},
      {"Прологи", false},
      {"Вместо  пролога", false},  // the pass collapses spaces before
      {"", false},
      // Section lines: the first two words.
      {"Глава 5", true},
      {"ГЛАВА V", true},
      {"Глава пятая", true},
      {"Часть двадцать первая", true},
      {"Раздел первый", true},
      {"Раздел сороковой", true},
      {"Книга сто", true},
      {"Книга девятьсот", true},
      {"Глава", true},
      {"Глава.", true},
      {"Глава 5. Встреча", true},
      {"глава,четвертая", true},
      {"Глава XIV.", true},
      {"Раздел первая", false},  // wrong gender for the section word
      {"Глава первый", false},
      {"Глава четвёртая", false},  // "ё" is in no entry
      {"Глава 1-я", false},
      {"Главы 5", false},
      {"Глава v", false},
      {"Глава встреча", false},
      {"Том первый", false},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = Dos(c.line);
    EXPECT_EQ(IsHeadingLine(Bytes(line), line.size()), c.heading);
  }
}

// Lines of the same shape can differ in kind: "12" is kNumber but "1833" is kDate, and "1833 год"
// is no heading.
TEST(HeadingsTest, EachHeadingHasTheKindItsWordsSay) {
  const struct {
    const char* line;
    HeadingKind kind;
  } cases[] = {
      {"12", HeadingKind::kNumber},          {"XIV.", HeadingKind::kNumber},
      {"* * *", HeadingKind::kSeparator},    {"**", HeadingKind::kSeparator},
      {"Пролог", HeadingKind::kTitleWord},   {"От автора", HeadingKind::kTitleWord},
      {"Примечания", HeadingKind::kNotes},   {"ПРИМЕЧАНИЕ.", HeadingKind::kNotes},
      {"Книга первая", HeadingKind::kBook},  {"Часть II", HeadingKind::kPart},
      {"Раздел третий", HeadingKind::kPart}, {"ГЛАВА 5. Встреча", HeadingKind::kChapter},
      {"Глава первый", HeadingKind::kNone},  {"Он вошел.", HeadingKind::kNone},
      {"1833", HeadingKind::kDate},          {"1833 год", HeadingKind::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = Dos(c.line);
    EXPECT_EQ(HeadingKindOf(Bytes(line), line.size()), c.kind);
  }
}

// Headings of the book's structure that the text leaves as they stand.
TEST(HeadingsTest, StructureHeadingsTheTextDoesNotSetApart) {
  // The word alone does not decide: "Действие первое" is kAct, while "Действие" without a number
  // and "Действие первая" with the wrong gender are kNone. That keeps ordinary sentences such as
  // "Том Сойер вошел." out of the structure.
  const struct {
    const char* line;
    HeadingKind kind;
  } cases[] = {
      {"Том первый", HeadingKind::kVolume},     {"ТОМ II", HeadingKind::kVolume},
      {"Действие первое", HeadingKind::kAct},   {"Акт 3", HeadingKind::kAct},
      {"Явление II", HeadingKind::kScene},      {"Картина третья", HeadingKind::kScene},
      {"Сцена 1", HeadingKind::kScene},         {"Песнь первая", HeadingKind::kChapter},
      {"Глава третия", HeadingKind::kChapter},  {"Часть осьмая", HeadingKind::kPart},
      {"Послесловие.", HeadingKind::kTitleWord}, {"Действующие лица", HeadingKind::kTitleWord},
      {"Комментарии", HeadingKind::kNotes},
      {"Действие", HeadingKind::kNone},         {"Действие первая", HeadingKind::kNone},
      {"Сцена у фонтана", HeadingKind::kNone},  {"Том Сойер вошел.", HeadingKind::kNone},
      {"Глава первая", HeadingKind::kNone},  // the text's own heading: not asked here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = Dos(c.line);
    EXPECT_EQ(StructureHeadingKindOf(Bytes(line), line.size()), c.kind);
  }
}

TEST(HeadingsTest, LevelsCountTheOuterKindsTheBookUses) {
  // A book of parts and chapters with a numbered section, a scene break and
  // an epilogue: the parts outermost, the chapters inside them, the number
  // inside those; no level for a book the book does not use, nor for what
  // heads no section.
  const HeadingKind kinds[] = {HeadingKind::kPart,      HeadingKind::kChapter,
                               HeadingKind::kNumber,    HeadingKind::kSeparator,
                               HeadingKind::kChapter,   HeadingKind::kTitleWord};
  // Runs parallel to `kinds`. The chapter is 1 because the parts above it take 0, and the number
  // is 2 below both. The 0 of the separator and of the title word means no level, though it is the
  // same value the outermost kind has.
  const uint8_t levels[] = {0, 1, 2, 0, 1, 0};
  BookRecord record;
  for (std::size_t i = 0; i < 6; ++i) {
    LineRecord entry;
    entry.line = static_cast<int64_t>(i);
    entry.heading = kinds[i];
    ASSERT_TRUE(AddLineRecord(record, entry));
  }
  // A level depends on which kinds occur in the whole book, so this comes after the last record is
  // added and before any level is read.
  FinishHeadings(record);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(record.entries[i].level, levels[i]) << i;
}

struct MatchCase {
  const char* text;
  const char* keyword;
  bool equal;
};

TEST(HeadingsTest, MatchKeywordFoldsAndComparesWholeWords) {
  const MatchCase cases[] = {
      {"пролог", "пролог", true},
      {"ПрОлОг", "пролог", true},
      {"   пролог", "пролог", true},   // leading spaces skipped on both sides
      {"пролог", "  пролог", true},
      {"пролог ", "пролог", false},   // trailing ones are not
      {"прологи", "пролог", false},
      {"проло", "пролог", false},
      {"", "пролог", false},
      {"", "", true},
      {"ёлка", "елка", false},         // "ё" stays apart from "е"
      {"ЁЛКА", "ёлка", true},
      {"CTO", "сто", true},            // Latin look-alikes
      {"12", "12", true},
      {"* *", "**", false},
      {"*", "*", true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.keyword);
    // Zero means equal, as with strcmp. The strings made by Dos live until the end of the full
    // expression, so both pointers hold for the whole call.
    EXPECT_EQ(MatchKeyword(Dos(c.text).c_str(), Dos(c.keyword).c_str()) == 0, c.equal);
  }
}

TEST(HeadingsTest, KeywordTablesAreLowerCaseAndComplete) {
  struct Table {
    const Keyword* entries;
    int count;
  };
  // The counts are written by hand, so adding or removing a keyword means changing its number
  // here. A lost entry, or an empty one in the middle that would end the table early, shows as a
  // wrong count.
  const Table tables[] = {{kHeadingWords, 30},      {kSectionWords, 4},
                          {kMasculineOrdinals, 28}, {kFeminineOrdinals, 28},
                          {kTensWords, 8},          {kHundredsWords, 9}};
  for (const Table& table : tables) {
    int count = 0;
    // An entry with empty text ends each table.
    for (; table.entries[count].text[0] != 0; ++count) {
      for (const char* p = table.entries[count].text; *p != 0; ++p) {
        const auto b = static_cast<uint8_t>(*p);
        EXPECT_FALSE(IsUpper(b)) << Utf8FromCp866(table.entries[count].text);
        // The match keeps "ё" apart from "е", so an entry spelled with "ё" would miss text spelled
        // with "е".
        EXPECT_NE(b, 0xF1) << "yo in " << Utf8FromCp866(table.entries[count].text);
      }
    }
    EXPECT_EQ(count, table.count) << Utf8FromCp866(table.entries[0].text);
  }
  // The two genders of an ordinal share their stem.
  for (int i = 0; kMasculineOrdinals[i].text[0] != 0; ++i) {
    // The tables must also keep the same order, as row i of one is compared with row i of the
    // other. Three bytes are three letters in cp866, and no more can be asked: "пятый" and "пятая"
    // part at the fourth.
    EXPECT_EQ(std::strncmp(kMasculineOrdinals[i].text, kFeminineOrdinals[i].text, 3), 0) << i;
  }
}

struct SeparationCase {
  const char* name;
  const char* text;     // UTF-8
  const char* written;  // UTF-8
};

// The blank lines before a heading become exactly two, however many there were: the five newlines
// after "Текст." in the first case are written as three. A heading that opens the text gets none,
// and blank lines after a heading keep their number.
TEST(HeadingsTest, HeadingsAreSetApartByTwoBlankLines) {
  const SeparationCase cases[] = {
      {"several blank lines become two", "Текст.\n\n\n\n\nГлава 1\nДалее.\n",
       "Текст.\n\n\nГлава 1\nДалее.\n"},
      {"no blank line becomes two", "Текст.\nГлава 1\n", "Текст.\n\n\nГлава 1\n"},
      {"two headings in a row", "Текст.\nЧасть первая\n\nГлава 1\nДалее.\n",
       "Текст.\n\n\nЧасть первая\n\n\nГлава 1\nДалее.\n"},
      {"a heading first in the text", "Пролог\nТекст.\n", "Пролог\nТекст.\n"},
      {"a heading after empty lines only", "\n \n\nXII\nТекст.\n", "XII\nТекст.\n"},
      {"a line left ending with a space loses it", "Да,-\nГлава 2\n",
       "Да, -\n\n\nГлава 2\n"},
      {"lines of spaces count as blank", "Текст.  \n   \n\n* * *\n",
       "Текст.\n\n\n* * *\n"},
      {"lines after a heading come as they are", "Глава 1\n\n\nТекст.\n",
       "Глава 1\n\n\nТекст.\n"},
      {"the closing dot stays", "Текст.\nПролог.\n", "Текст.\n\n\nПролог.\n"},
      {"a heading after one character", "a\nЭпилог\n", "a\n\n\nЭпилог\n"},
  };
  for (const SeparationCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8FromCp866(CleanAsTheDriverDoes(Dos(c.text))), c.written);
  }
}

// --- Real books -----------------------------------------------------------

// UTF-8 to cp866 for whole books: the signs cp866 lacks become their plain
// forms, as the code-page step makes them, and carriage returns go.
std::string BookToDos(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Decodes one character a turn from its lead byte. The input has to be well-formed UTF-8, since
  // the continuation bytes are taken without a check.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = b;
    std::size_t width = 1;
    if (b >= 0xF0) {
      // Characters of four bytes lie beyond U+FFFF, where cp866 has nothing, so they need no
      // decoding.
      c = '?';
      width = 4;
    } else if (b >= 0xE0) {
      // For the bytes E2 80 94 this gives 0x2000 | 0 | 0x14 = 0x2014, the em dash, which becomes
      // "-" below.
      c = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      width = 3;
    } else if (b >= 0xC0) {
      // For the bytes D0 9F this gives 0x400 | 0x1F = 0x41F, the letter "П".
      c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      width = 2;
    }
    // Moves on before the carriage return is skipped; otherwise the `continue` below would meet
    // the same byte for ever.
    i += width;
    if (c == '\r') continue;
    const uint8_t dos = UnicodeToCp866(c);
    // A zero from UnicodeToCp866 stands for a character without a cp866 byte, except when the
    // character is itself zero.
    if (dos != 0 || c == 0) {
      out.push_back(static_cast<char>(dos));
    } else if (c == 0xAB || c == 0xBB || (c >= 0x201C && c <= 0x201E)) {
      out.push_back('"');
    } else if (c == 0x2013 || c == 0x2014) {
      out.push_back('-');
    } else if (c == 0x2026) {
      out += "...";
    } else {
      out.push_back('?');
    }
  }
  return out;
}

// Cuts at newlines and drops them, but keeps empty lines, which the test of real books reads as
// the sign of a heading. A closing newline adds no empty line at the end: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Cyrillic capitals to small letters in UTF-8; Latin letters stay.
std::string LowerCyrillic(const std::string& utf8) {
  std::string out = utf8;
  // Going byte by byte is enough, because 0xD0 is a lead byte and cannot turn up in the middle of
  // a character. Each letter keeps its two bytes, so the length never changes.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    auto b0 = static_cast<unsigned char>(out[i]);
    auto b1 = static_cast<unsigned char>(out[i + 1]);
    if (b0 == 0xD0 && b1 >= 0x90 && b1 <= 0x9F) {
      out[i + 1] = static_cast<char>(b1 + 0x20);
    } else if (b0 == 0xD0 && b1 >= 0xA0 && b1 <= 0xAF) {
      // The small letters from "р" on have another lead byte: "Р" is D0 A0 and "р" is D1 80, so
      // both bytes change.
      out[i] = static_cast<char>(0xD1);
      out[i + 1] = static_cast<char>(b1 - 0x20);
    } else if (b0 == 0xD0 && b1 == 0x81) {
      out[i] = static_cast<char>(0xD1);
      out[i + 1] = static_cast<char>(0x91);
    }
  }
  return out;
}

// What a reader counts as a chapter heading, written apart from the program's
// tables: a number alone, a heading word alone, or a part or chapter word
// followed by a number or an ordinal.
bool ExpectedHeading(const std::string& raw) {
  // These patterns are used with regex_match, which takes the whole string, so "12.." is refused
  // and "стол" does not pass as "сто". They are static because they are needed for each line of a
  // book and are slow to build.
  static const std::regex kNumber("[0-9]+\\.?");
  static const std::regex kRoman("[IVXLCM]+\\.?");
  static const std::set<std::string> kWords = {
      "пролог", "эпилог", "* * *", "*", "**", "***", "* *", "вступление", "заключение",
      "примечание", "примечания", "приложение", "приложения", "содержание",
      "оглавление", "посвящение", "предисловие", "вместо пролога", "вместо эпилога",
      "анонс", "от автора", "роман", "повесть", "рассказы", "рассказ", "пьеса",
      "сказка", "новелла", "новеллы", "сборник рассказов"};
  // Stems and endings are listed apart: "второй" is "втор" with "ой", "третий" is "трет" with
  // "ий". The Cyrillic stands in groups and not in brackets, since std::regex works on single
  // bytes here and a letter in UTF-8 has two.
  static const std::regex kMasculine(
      "(перв|втор|трет|четверт|пят|шест|седьм|восьм|девят|десят|одиннадцат|"
      "двенадцат|тринадцат|четырнадцат|пятнадцат|шестнадцат|семнадцат|"
      "восемнадцат|девятнадцат|двадцат|тридцат|сороков|пятидесят|шестидесят|"
      "семидесят|восьмидесят|девяност|сот)(ый|ой|ий)");
  static const std::regex kFeminine(
      "(перв|втор|трет|четверт|пят|шест|седьм|восьм|девят|десят|одиннадцат|"
      "двенадцат|тринадцат|четырнадцат|пятнадцат|шестнадцат|семнадцат|"
      "восемнадцат|девятнадцат|двадцат|тридцат|сороков|пятидесят|шестидесят|"
      "семидесят|восьмидесят|девяност|сот)(ая|ья)");
  static const std::regex kTensOrHundreds(
      "двадцать|тридцать|сорок|пятьдесят|шестьдесят|семьдесят|восемьдесят|"
      "девяносто|сто|двести|триста|четыреста|пятьсот|шестьсот|семьсот|"
      "восемьсот|девятьсот");

  // Spaces trimmed and runs of them made one, as the pass does first.
  std::string line;
  for (char c : raw) {
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line.push_back(c);
  }
  // The loop has already made each run of spaces one, so at most a single space is left to remove.
  if (!line.empty() && line.back() == ' ') line.pop_back();

  if (line.size() < 64 && (std::regex_match(line, kNumber) || std::regex_match(line, kRoman))) {
    return true;
  }
  std::string bare = LowerCyrillic(line);
  // Takes off one dot only: "Пролог." becomes a known word, while "Пролог.." keeps a dot and does
  // not.
  if (!bare.empty() && bare.back() == '.') bare.pop_back();
  if (kWords.count(bare) != 0) return true;

  std::vector<std::string> words;
  std::string word;
  // Runs one step past the end, where a made-up space closes the last word. It stops at two words,
  // so "Глава 5. Встреча" is judged by "Глава" and "5" alone.
  for (std::size_t i = 0; i <= line.size() && words.size() < 2; ++i) {
    const char c = i < line.size() ? line[i] : ' ';
    if (c == ' ' || c == ',' || c == '.') {
      // Signs in a row, such as a comma and a space, would otherwise make an empty second word.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (words.empty()) return false;
  const std::string section = LowerCyrillic(words[0]);
  if (section != "раздел" && section != "часть" && section != "глава" && section != "книга") {
    return false;
  }
  if (words.size() == 1) return true;
  const std::string second = LowerCyrillic(words[1]);
  // A number will do after any of the four section words, but an ordinal must agree in gender:
  // "раздел" is masculine, the other three feminine. Tens and hundreds have no gender, so "Часть
  // двадцать первая" passes on "двадцать" without a look at "первая".
  return std::regex_match(words[1], std::regex("[0-9]+|[IVXLCM]+")) ||
         std::regex_match(second, section == "раздел" ? kMasculine : kFeminine) ||
         std::regex_match(second, kTensOrHundreds);
}

struct Book {
  const char* file;
  bool cp1251;  // run through the code-page step, as the program does
};

// What the program took for a heading is read off the blank lines in its output, not asked of
// IsHeadingLine, so the cleaning around that check is tested as well.
TEST(HeadingsTest, ChapterHeadingsOfRealBooks) {
  const Book books[] = {
      {"02_tolstoy_anna_karenina.txt", false},
      {"03_dostoevsky_prestuplenie_i_nakazanie.cp1251.txt", true},
      {"06_gogol_mertvye_dushi.txt", false},
      {"10_kuprin_granatovyi_braslet.txt", false},
      {"14_gorky_mat.txt", false},
  };
  const std::string corpus = VERNA_SHARED "/corpus/";
  // The first book stands for the whole corpus: if it is there, the others are expected too, and
  // one that reads as empty fails the test.
  if (!std::filesystem::exists(corpus + books[0].file)) GTEST_SKIP() << "no corpus";

  for (const Book& book : books) {
    SCOPED_TRACE(book.file);
    const std::string bytes = ReadFileBytes(corpus + book.file);
    ASSERT_FALSE(bytes.empty());
    std::string dos = bytes;
    if (book.cp1251) {
      WorkingTexts texts;
      LoadSourceText(texts, bytes);
      // Works on the text that LoadSourceText has just put into `texts` and leaves the result
      // there for SourceString, so the three calls keep this order.
      RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
      dos = SourceString(texts);
    } else {
      dos = BookToDos(bytes);
    }
    // Blank lines dropped, and a first line that is no heading: then a line
    // of the output after a blank one is exactly a heading.
    std::vector<std::string> lines;
    // A heading at the very start of a text gets no blank lines before it, so without this line a
    // heading that opens the book would be counted as missed.
    std::string text = "x\n";
    for (const std::string& line : SplitLines(dos)) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      // Kept in step with `text`: leaving blank lines aside, each entry here is expected to come
      // back as one line of the output, in the same order.
      lines.push_back(line);
      text += line + "\n";
    }
    const std::vector<std::string> out = SplitLines(CleanAsTheDriverDoes(text));

    std::vector<std::string> taken;
    std::vector<std::string> missed;
    int found = 0;
    int expected = 0;
    // Starts at 1 to step over the "x" line.
    std::size_t next = 1;  // the output line of each input line
    for (const std::string& line : lines) {
      bool heading = false;
      // With the output "x", "", "", "Глава 1", "Далее.", the first input line moves `next` from 1
      // to 3 and is a heading; the second finds its line at 4 with nothing blank before it and is
      // not.
      while (next < out.size() && out[next].empty()) {
        heading = true;
        ++next;
      }
      // Once the output has run out the pairing is lost, and any later comparison would mean
      // nothing.
      ASSERT_LT(next, out.size());
      ++next;
      // Judged after a round trip through cp866, so both sides see the same plain quotes and
      // dashes.
      const bool expect = ExpectedHeading(Utf8FromCp866(line));
      found += heading;
      expected += expect;
      // The two kinds of mistake are kept apart, and as text, so that a failure prints the very
      // lines that were judged wrongly.
      if (heading && !expect) taken.push_back(Utf8FromCp866(line));
      if (!heading && expect) missed.push_back(Utf8FromCp866(line));
    }
    // Lines left over here would mean that the cleaning split or added some, and the pairs above
    // could not be relied on.
    EXPECT_EQ(next, out.size());
    std::cout << book.file << ": " << lines.size() << " lines, " << found
              << " headings set apart, " << expected << " expected\n";
    EXPECT_EQ(taken, std::vector<std::string>{}) << "ordinary lines taken for headings";
    EXPECT_EQ(missed, std::vector<std::string>{}) << "headings missed";
    // Two empty lists would also come out if neither side found a heading at all.
    EXPECT_GT(found, 10);
  }
}

}  // namespace
