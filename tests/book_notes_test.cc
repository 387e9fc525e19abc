#include "ebook/book_notes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

TEST(BookNotesTest, MarksANoteOpensWith) {
  const struct {
    const char* line;
    std::size_t mark;
  } cases[] = {
      {"* Сноска", 1},     {"**** Сноска", 4}, {"***** Сноска", 0}, {"*", 0},
      {"(1) Сноска", 3},   {"[12] Сноска", 4}, {"1) Сноска", 2},    {"123) Сноска", 4},
      {"1234) Сноска", 0}, {"[1) Сноска", 0},  {"(1] Сноска", 0},   {"1. Сноска", 0},
      {"Сноска", 0},       {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = Cp866FromUtf8(c.line);
    EXPECT_EQ(NoteMarkLength(reinterpret_cast<const uint8_t*>(line.data()), line.size()), c.mark);
  }
}

// A closing note under a number finds its mark in brackets of either kind,
// in the order of the notes, and a number in the text that is no mark
// stays text.
TEST(BookNotesTest, ClosingNotesFindTheirBracketedMarksInOrder) {
  std::string cp866;
  BookRecord record;
  MakeRecordedText(
      "В 1 году слово{1} и слово[2].\nЕще[1] и [3].\n\n\n@N0 Примечания\n@o0 1\nПервое.\n@o0 2\n"
      "Второе.\n@o0 3\nТретье.\n",
      &cp866, &record);
  BookModel model;
  ASSERT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(), &record,
                            "book", &model));
  ASSERT_EQ(model.notes.Size(), 3u);
  ASSERT_EQ(model.links.Size(), 3u);
  const struct {
    std::size_t block;
    const char* mark;
  } expected[] = {{0, "{1}"}, {0, "[2]"}, {1, "[3]"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const NoteLink& link = model.links[i];
    EXPECT_EQ(link.block, expected[i].block) << i;
    EXPECT_EQ(link.note, i);
    EXPECT_EQ(cp866.substr(model.blocks[link.block].text.offset + link.offset, link.length),
              expected[i].mark);
  }
}

}  // namespace
