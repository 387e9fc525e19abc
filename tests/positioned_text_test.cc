// The layout of positioned pages: each rule of the page geometry on small
// pages built here, the laid text as the layout step would write it, and
// the record beside it.
#include "readers/positioned_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/placed_pages.h"
#include "tests/test_support.h"

namespace {

// Starts 15 to the right of the body's edge and still runs out to the right edge, so the left
// position alone marks a paragraph's first line.
Row Indented(const std::string& text) {
  Row row;
  row.text = text;
  row.left = 45;
  return row;
}

Row Full(const std::string& text) {
  Row row;
  row.text = text;
  return row;
}

// Not justified: the row ends where its words do. Headings, furniture and column rows are built
// from it too, because centring is worked out from the unstretched width.
Row Last(const std::string& text, float left = kBodyLeft) {
  Row row;
  row.text = text;
  row.left = left;
  row.full = false;
  return row;
}

// A note's first row has its mark and stands in at 38; the rows that go on start at the body's
// edge. Size 8 against the body's 10 gives the difference in letters; the caller picks the
// baseline at the page's foot.
Row Note(const std::string& text, bool mark, bool full) {
  Row row;
  row.text = text;
  row.size = 8;
  row.raised_mark = mark;
  row.full = full;
  row.left = mark ? 38 : kBodyLeft;
  return row;
}

// A page of two paragraphs of plain text, the second cut at the page's end.
std::vector<Row> TextPage(const std::string& word) {
  // `word` changes the first row of both paragraphs, so neighbouring pages do not open with the
  // same line. The rows hold no digit and none of the furniture's words, which lets the furniture
  // test search the whole laid text for leftovers.
  return {Indented("Старый " + word + " стоял над рекой и смотрел на воду"),
          Full("тихо и долго, пока солнце не село за лесом и не"),
          Last("стало темно."),
          Indented("Утром " + word + " снова вышел к реке, где лодки стояли"),
          Full("у берега, и рыбаки уже чинили свои сети у самой")};
}

// The second paragraph starts at the body's edge, so the short row `воды.` before it is what ends
// the first. The word broken after `пере-` is joined with ^ in the hyphen's place, which keeps the
// break visible in the laid text.
TEST(PositionedTextTest, ParagraphsStartAtAnIndentOrAfterAShortLine) {
  const PlacedBook book = MakeBook({MakePage({
      Indented("Мы шли по дороге долго, и ветер дул нам в спины, пере-"),
      Full("гоняя пыль через поле, где паслись коровы у самой"),
      Last("воды."),
      Full("Потом мы сели на траву и ели хлеб с молоком, как в"),
      Last("детстве."),
  })});
  EXPECT_EQ(LaidText(book),
            "Мы шли по дороге долго, и ветер дул нам в спины, пере^гоняя пыль через поле, где "
            "паслись коровы у самой воды.\n"
            "Потом мы сели на траву и ели хлеб с молоком, как в детстве.\n");
}

// The second page opens at the body's edge, so its first row goes on with the open paragraph and
// `коро-` meets `вы` as `коро^вы`. The row at 45 then starts a new paragraph.
TEST(PositionedTextTest, AParagraphAndAWordGoOnOverAPage) {
  PlacedPage first = MakePage({Indented("Мы шли по дороге долго, и ветер дул нам в спины,"),
                               Full("гоняя пыль через поле, где паслись коро-")});
  PlacedPage second = MakePage({Last("вы у воды."), Last("Потом мы сели.", 45)});
  EXPECT_EQ(LaidText(MakeBook({std::move(first), std::move(second)})),
            "Мы шли по дороге долго, и ветер дул нам в спины, гоняя пыль через поле, где "
            "паслись коро^вы у воды.\nПотом мы сели.\n");
}

// Running heads and page numbers by their band: each row is the furniture
// of every page (or of the even ones), over pages of plain text.
TEST(PositionedTextTest, RunningHeadsAndPageNumbersAreDropped) {
  struct Case {
    const char* name;
    bool even_pages_only;
    bool at_top;
    // A plain function pointer: the lambdas below convert to it only while they capture nothing.
    // `page` counts from 0, the printed number from 1.
    std::string (*furniture)(int page);
  };
  // Words() cuts the run of blanks in the corner case down to one gap, so the number there stands
  // an ordinary blank away from the title.
  const Case kCases[] = {
      {"a head on even pages only", true, true,
       [](int) { return std::string("Повесть о старом доме"); }},
      {"a number in the head's corner", false, true,
       [](int page) { return std::to_string(page + 1) + "      Повесть о старом доме"; }},
      {"a head with the chapter's title and the number after it", false, true,
       [](int page) { return "Глава первая. На реке " + std::to_string(page + 1); }},
      {"a page number at the foot", false, false,
       [](int page) { return std::to_string(page + 1); }},
      {"a title at the foot", false, false,
       [](int) { return std::string("Повесть о старом доме"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<PlacedPage> pages;
    std::string expected;
    for (int p = 0; p < 8; ++p) {
      const std::string word = "дом" + std::string(p % 2 ? "ик" : "");
      PlacedPage page = MakePage(TextPage(word));
      // With p counted from 0, odd p are pages 2, 4, 6 and 8: a head on even pages is seen four
      // times in the eight.
      if (!c.even_pages_only || p % 2 == 1) {
        Row row = Last(c.furniture(p));
        row.centred = true;
        // Both baselines lie clear of the text, whose five rows stand at 50 to 98.
        AddRow(page, row, c.at_top ? 25 : 380);
      }
      pages.push_back(std::move(page));
    }
    const std::string text = LaidText(MakeBook(std::move(pages)));
    EXPECT_EQ(text.find("Повесть"), std::string::npos) << text;
    EXPECT_EQ(text.find("Глава"), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
    // Each page's first line is text: kept.
    EXPECT_NE(text.find("Старый домик стоял"), std::string::npos);
  }
}

// The note is called on the first page but its paragraph ends on the second, so rule and note wait
// until after `воды.` and come before the next paragraph. The unmarked row at the second page's
// foot joins the same note: three rows, one note counted.
TEST(PositionedTextTest, AFootnoteFollowsItsParagraphAndGoesOnOverAPage) {
  PlacedPage first = MakePage({Indented("Мы шли по дороге1 долго, и ветер дул нам в"),
                               Full("спины, гоняя пыль через поле, где паслись коро-")});
  AddRow(first, Note("1 Дорога шла от станции к деревне через весь лес и", true, true), 330);
  AddRow(first, Note("старый мост", false, true), 340);
  PlacedPage second = MakePage({Last("вы у воды."), Indented("Потом мы сели на траву.")});
  AddRow(second, Note("над рекой.", false, false), 340);
  LaidBook laid;
  LayPlacedBook(MakeBook({std::move(first), std::move(second)}), laid);
  EXPECT_EQ(laid.text,
            "Мы шли по дороге1 долго, и ветер дул нам в спины, гоняя пыль через поле, где "
            "паслись коро^вы у воды.\n"
            "______________\n"
            "1 Дорога шла от станции к деревне через весь лес и старый мост над рекой.\n"
            "\n"
            "Потом мы сели на траву.\n");
  ASSERT_EQ(laid.entries.size(), 2u);
  // Lines count from 0 in the laid text: 0 is the paragraph, 1 the rule, 2 the note. The blank
  // line after the note has no entry.
  EXPECT_EQ(laid.entries[0].line, 1);
  EXPECT_EQ(laid.entries[0].role, LineRole::kFootnoteRule);
  EXPECT_EQ(laid.entries[1].line, 2);
  EXPECT_EQ(laid.entries[1].role, LineRole::kFootnote);
  EXPECT_EQ(laid.entries[1].mark_length, 1);
  EXPECT_EQ(laid.notes, 1);
}

TEST(PositionedTextTest, HeadingsByTheirPlaceOrSize) {
  // Set in the body's own size, so its centring and the room around it have to tell it from text;
  // `larger` has size 14 besides.
  Row centred = Last("Глава вторая");
  centred.centred = true;
  centred.space_before = 2;
  Row larger = Last("Часть первая");
  larger.size = 14;
  larger.space_before = 2;
  larger.centred = true;
  Row after = Indented("Потом мы сели на траву и ели хлеб с молоком, как в");
  after.space_before = 1;
  const PlacedBook book = MakeBook({MakePage({
      larger, after, Last("детстве."), centred, after, Last("детстве."),
  })});
  LaidBook laid;
  LayPlacedBook(book, laid);
  EXPECT_EQ(laid.text,
            "Часть первая\n\n"
            "Потом мы сели на траву и ели хлеб с молоком, как в детстве.\n\n"
            "Глава вторая\n\n"
            "Потом мы сели на траву и ели хлеб с молоком, как в детстве.\n");
  EXPECT_EQ(laid.headings, 2);
}

TEST(PositionedTextTest, ATwoColumnPageIsReadColumnByColumn) {
  PlacedPage page;
  // Built by hand because MakePage fixes the width at 300, too narrow for a second column that
  // starts at 330.
  page.width = 600;
  page.height = 400;
  const char* kLeft[] = {"левая первая строка", "левая вторая строка", "левая третья"};
  const char* kRight[] = {"правая первая строка", "правая вторая строка", "правая третья"};
  for (int i = 0; i < 3; ++i) {
    Row left = Last(kLeft[i], i == 0 ? 45 : 30);
    Row right = Last(kRight[i], i == 0 ? 345 : 330);
    // Left and right rows are added in turn on shared baselines, so reading in the order given, or
    // straight across, would mix the columns. The rows must stay unjustified: a full row is fitted
    // to end at 270, left of where the right column begins.
    AddRow(page, left, 50 + 12.0f * i);
    AddRow(page, right, 50 + 12.0f * i);
  }
  const std::string text = LaidText(MakeBook({std::move(page)}));
  EXPECT_LT(text.find("левая третья"), text.find("правая первая")) << text;
  EXPECT_LT(text.find("правая первая"), text.find("правая третья")) << text;
}

// A DjVu's layer gives boxes alone: the notes are told by their letters'
// height.
TEST(PositionedTextTest, InkBoxesAloneTellANoteBySize) {
  std::vector<Row> rows = {Indented("Мы шли по дороге долго, и ветер дул нам в спины,"),
                           Last("гоняя пыль через поле.")};
  for (Row& row : rows) row.ink = true;
  PlacedPage page = MakePage(rows);
  // Mark and word are one box here, so the 1 has to be split off in the laying: the expected line
  // has a blank after it and mark_length is 1. Heights carry the size: `от` in the note is 3.6
  // tall, `нам` in the body 4.5.
  Row note = Note("1Дорога шла от станции к деревне.", false, false);
  note.ink = true;
  AddRow(page, note, 330);
  LaidBook laid;
  LayPlacedBook(MakeBook({std::move(page)}), laid);
  EXPECT_EQ(laid.text,
            "Мы шли по дороге долго, и ветер дул нам в спины, гоняя пыль через поле.\n"
            "______________\n"
            "1 Дорога шла от станции к деревне.\n\n");
  ASSERT_EQ(laid.entries.size(), 2u);
  EXPECT_EQ(laid.entries[1].mark_length, 1);
}

TEST(PositionedTextTest, WordsLoseControlBytesAndLigatures) {
  PlacedPage page;
  // Six bytes: three of the ligature, two letters and the tab. The ligature comes out as the two
  // letters f and i.
  AddPlacedWord(page, PlacedWord{}, "\xEF\xAC\x81nd\t", 6);  // "ﬁnd" and a tab
  AddPlacedWord(page, PlacedWord{}, "\x01\x02", 2);        // nothing left: no word
  ASSERT_EQ(page.words.size(), 1u);
  EXPECT_EQ(page.text, "find");
}

TEST(PositionedTextTest, TheLaidBookBecomesTheLayoutsText) {
  LaidBook laid;
  // Ends with the blank line that follows a note. The expected source text drops it and ends in a
  // single line feed, while the entries keep their line numbers.
  laid.text = "Мороз и солнце.\n______________\n1 Стихи.\n\n";
  laid.entries.push_back({1, LineRole::kFootnoteRule, 0});
  laid.entries.push_back({2, LineRole::kFootnote, 1});
  WorkingTexts texts;
  ASSERT_TRUE(LaidBookToTexts(laid, texts));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(texts.SourceText),
                        static_cast<std::size_t>(texts.SourceLength)),
            Cp866FromUtf8("Мороз и солнце.\n______________\n1 Стихи.\n"));
  // Asserted, not just expected, because the checks below index the second entry.
  ASSERT_EQ(texts.Record.count, 2u);
  EXPECT_EQ(texts.Record.entries[1].line, 2);
  EXPECT_EQ(texts.Record.entries[1].role, LineRole::kFootnote);
  EXPECT_EQ(texts.Record.entries[1].mark_length, 1);
}

}  // namespace
