/*
 * Checks the record of decisions about lines that cleaning a book leaves behind, and the functions
 * that keep it. An entry's line field has two meanings in turn: a byte offset when AddLineRecord
 * takes it, a line number once RecordLinesFromOffsets has run. The first test runs CleanBook on
 * whole small books and renders the record beside the lines it names. The others work on hand-made
 * entries, where offsets can be chosen exactly.
 */
#include "text/book_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passes/clean_book.h"
#include "tests/test_support.h"

namespace {

const char* RoleName(const LineRecord& entry) {
  switch (entry.role) {
    case LineRole::kHeading: return "heading";
    case LineRole::kVerse: return "verse";
    case LineRole::kSpeaker: return "speaker";
    case LineRole::kListItem: return "item";
    case LineRole::kFootnoteRule: return "rule";
    case LineRole::kFootnote: return "note";
  }
  return "?";
}

// The "note" here is a heading over a closing note and comes out as "heading note0=1". RoleName
// gives the same word to a footnote, which has no "heading" before it: "note1=* Первая сноска."
const char* KindName(HeadingKind kind) {
  switch (kind) {
    case HeadingKind::kVolume: return "volume";
    case HeadingKind::kBook: return "book";
    case HeadingKind::kPart: return "part";
    case HeadingKind::kAct: return "act";
    case HeadingKind::kChapter: return "chapter";
    case HeadingKind::kScene: return "scene";
    case HeadingKind::kNumber: return "number";
    case HeadingKind::kSeparator: return "separator";
    case HeadingKind::kTitleWord: return "word";
    case HeadingKind::kNotes: return "notes";
    case HeadingKind::kDate: return "date";
    case HeadingKind::kStanzaNumber: return "stanza";
    case HeadingKind::kNoteNumber: return "note";
    case HeadingKind::kNone: return "none";
  }
  return "?";
}

// The record as "what=the line it names", " / " between: a heading with its
// kind and level ("chapter1"), a kept line ending its stanza with "/", a
// footnote with its mark's length. The lines are the cleaned text's, so
// each entry is seen to name the line it is about.
std::string Rendered(const WorkingTexts& texts) {
  // Starts with one empty line, so lines.back() is valid from the first byte on. A text ending in
  // a line feed gets an empty last line.
  std::vector<std::string> lines{""};
  for (int64_t i = 0; i < texts.SourceLength; ++i) {
    const char c = static_cast<char>(texts.SourceText[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < texts.Record.count; ++i) {
    const LineRecord& entry = texts.Record.entries[i];
    if (!out.empty()) out += " / ";
    out += RoleName(entry);
    if (entry.role == LineRole::kHeading) {
      out += std::string(" ") + KindName(entry.heading) + std::to_string(entry.level);
    }
    if (entry.ends_stanza) out += "/";
    if (entry.role == LineRole::kFootnote) out += std::to_string(entry.mark_length);
    // A negative line number turns into a huge one in this cast, so it too is reported as past the
    // text instead of indexing outside the vector.
    const auto line = static_cast<std::size_t>(entry.line);
    out += "=" + (line < lines.size() ? Utf8FromCp866(lines[line]) : "(past the text)");
  }
  return out;
}

// What each step leaves in the record, through all of them, as the driver
// runs them (cp1251 books, every question unanswered).
TEST(BookRecordTest, EachStepRecordsWhatItDecides) {
  const struct {
    const char* name;
    const char* book;  // UTF-8, lines ending in line feeds; cp1251 to the steps
    // Levels rank the kinds found anywhere in the book, not their order of appearance. Chapters
    // alone are "chapter0", under parts "chapter1". In the book with a volume, an act, a scene and
    // then a chapter, the scene gets 3, because the chapter, though it comes last, ranks above it
    // with 2.
    const char* record;
  } cases[] = {
      {"parts and chapters, levels by the kinds the book uses",
       "Часть первая\n\nГлава 1\n\n     Текст первой главы,\nв две строки.\n\nГлава 2\n\n"
       "     Текст.\n\nЧасть вторая\n\n     Еще.\n",
       "heading part0=Часть первая / heading chapter1=Глава 1 / heading chapter1=Глава 2 / "
       "heading part0=Часть вторая"},
      {"a heading word, a number and a break between scenes",
       "Пролог\n\n     Начало,\nи еще.\n\nI\n\n     Раз,\nи два.\n\n* * *\n\n     Два,\nи три.\n\n"
       "Эпилог\n\n     Конец,\nи все.\n",
       "heading word0=Пролог / heading number0=I / heading separator0=* * * / "
       "heading word0=Эпилог"},
      {"the lines of a poem in prose, the first stanza ended",
       "     Он вышел на берег и запел, глядя на воду, песню, которую\n"
       "знал с детства:\n"
       "Белеет парус одинокой\n"
       "В тумане моря голубом!\n"
       "\n"
       "Что ищет он в стране далекой?\n"
       "Что кинул он в краю родном?\n"
       "     И замолчал.\n",
       "verse=Белеет парус одинокой / verse/=В тумане моря голубом! / "
       "verse=Что ищет он в стране далекой? / verse=Что кинул он в краю родном?"},
      {"a play's speakers",
       "     Комната в доме, утро, входят двое и садятся за стол,\nмолча.\n"
       "ИВАН\n"
       "     Доброе утро, хозяйка, рано\nвы встали.\n"
       "МАРЬЯ\n"
       "     Доброе, Иван Петрович, как\nвсегда.\n",
       "speaker=ИВАН / speaker=МАРЬЯ"},
      {"a page's footnotes after the rule, a mark of two stars",
       "     Он сказал слово* и ушел,\nне оглянувшись**.\n     * Первая сноска.\n"
       "     ** Вторая.\n\f     Дальше текст.\n",
       "rule=______________ / note1=* Первая сноска. / note2=** Вторая."},
      {"stars that open a scene are no footnote, though the rule line is written",
       "     Он ушел,\nне оглянувшись.\n     * * * Потом настало утро,\nи все.\n",
       "rule=______________"},
      {"a heading after many empty lines: the cleanup's lines, not the layout's",
       "     Текст,\nи еще.\n\n\n\n\n\n\n     Еще текст,\nи еще.\n\n\n\n\nГлава 3\n\n     Конец,\nи все.\n",
       "heading chapter0=Глава 3"},
      {"a play's acts and scenes and a volume, which the text does not set apart",
       "Том первый\n\nДействие первое\n\nЯвление I\n\n     Комната, утро, входят\nдвое.\n\n"
       "Глава третия\n\n     Текст,\nи еще.\n",
       "heading volume0=Том первый / heading act1=Действие первое / heading scene3=Явление I / "
       "heading chapter2=Глава третия"},
      {"a year is a date; numbers after the notes' heading head notes",
       "     Текст[1],\nи еще.\n\n1833\n\nПримечания\n\n1\n\n     Первое,\nи все.\n",
       "heading date0=1833 / heading notes0=Примечания / heading note0=1"},
      {"no decision: no record", "     Просто абзац\nв две строки.\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, Cp1251FromUtf8(c.book));
    // Keeps the console output of the steps out of the test's own. Only one capture may be open at
    // a time, so it has to be closed before the next case. The check in between is an EXPECT, as
    // an ASSERT would return with the capture still open.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CleanBook(texts, BookHelpers{}));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(texts.Record.failed);
    EXPECT_EQ(Rendered(texts), c.record);
  }
}

TEST(BookRecordTest, OffsetsBecomeTheLinesTheyFallOn) {
  const std::string text = "one\ntwo\n\nfour\n";
  BookRecord record;
  for (int64_t offset : {0, 2, 4, 8, 9, 14}) {
    LineRecord entry;
    entry.line = offset;
    ASSERT_TRUE(AddLineRecord(record, entry));
  }
  RecordLinesFromOffsets(record, reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<int64_t>(text.size()));
  const int64_t lines[] = {0, 0, 1, 2, 3, 4};
  ASSERT_EQ(record.count, 6u);
  for (std::size_t i = 0; i < record.count; ++i) EXPECT_EQ(record.entries[i].line, lines[i]) << i;
}

TEST(BookRecordTest, WhatIsTakenBackIsForgotten) {
  BookRecord record;
  for (int64_t offset : {3, 10, 20}) {
    LineRecord entry;
    entry.line = offset;
    ASSERT_TRUE(AddLineRecord(record, entry));
  }
  // The bound itself is included: of 3, 10 and 20 only 3 remains. The comparison is with offsets,
  // so this belongs before RecordLinesFromOffsets replaces them with line numbers.
  ForgetRecordsFrom(record, 10);
  EXPECT_EQ(record.count, 1u);
  ClearRecord(record);
  EXPECT_EQ(record.count, 0u);
}

}  // namespace
