// A page's words as lines: grouped by their boxes whatever the format's
// order, blanks by their gaps, raised marks told from digits.
#include "readers/placed_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
  const char* text;
  float left;
  float right;
  float baseline;
  float size;
  bool space_after;
};

// Boxes of a font's height, a raised one by its own baseline.
PlacedPage PageOf(const std::vector<Box>& boxes) {
  PlacedPage page;
  page.width = 300;
  page.height = 400;
  for (const Box& b : boxes) {
    PlacedWord w;
    w.left = b.left;
    w.right = b.right;
    w.top = b.baseline - 0.8f * b.size;
    w.bottom = b.baseline + 0.2f * b.size;
    w.size = b.size;
    w.space_after = b.space_after;
    AddPlacedWord(page, w, b.text, std::string(b.text).size());
  }
  return page;
}

std::vector<std::string> Texts(const PlacedPage& page) {
  std::vector<std::string> texts;
  for (const PlacedLine& line : PageLines(page)) texts.push_back(line.text);
  return texts;
}

TEST(PlacedLinesTest, ANoteMarkGivenLastJoinsItsLine) {
  const PlacedPage page = PageOf({
      {"Утка", 40, 60, 100, 8, true},
      {"-", 62, 65, 100, 8, true},
      {"ставка.", 67, 95, 100, 8, false},
      {"Игра", 40, 60, 110, 8, true},
      {"в", 62, 65, 110, 8, false},
      {"10", 30, 37, 96.5f, 5, false},  // the marks, after the page's last word
      {"11", 30, 37, 106.5f, 5, false},
  });
  const std::vector<PlacedLine> lines = PageLines(page);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "10 Утка - ставка.");
  EXPECT_EQ(lines[0].mark_length, 2);
  EXPECT_EQ(lines[1].text, "11 Игра в");
}

TEST(PlacedLinesTest, BlanksByTheGapsAndMarksGluedToTheirWord) {
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    const char* line;
    int marks;
  };
  const std::vector<Case> kCases = {
      {"a raised mark after a word, a comma after it",
       {{"дороге", 30, 60, 100, 10, false}, {"1", 60.5f, 63, 96, 6, true},
        {",", 63.2f, 65, 100, 10, true}, {"долго", 68, 90, 100, 10, false}},
       "дороге1, долго", 1},
      {"a word split at a kern",
       {{"доро", 30, 50, 100, 10, false}, {"ге", 50.3f, 60, 100, 10, true},
        {"долго", 64, 90, 100, 10, false}},
       "дороге долго", 0},
      {"a blank the format did not say",
       {{"дороге", 30, 60, 100, 10, false}, {"долго", 63, 90, 100, 10, false}},
       "дороге долго", 0},
      {"an ellipsis boxed dot by dot",
       {{"долго.", 30, 60, 100, 10, false}, {".", 63, 65, 100, 10, false},
        {".", 68, 70, 100, 10, false}, {"Потом", 74, 100, 100, 10, false}},
       "долго... Потом", 0},
      {"digits on the line's foot are no mark",
       {{"в", 30, 35, 100, 10, true}, {"1812", 38, 58, 100, 10, true},
        {"году", 61, 80, 100, 10, false}},
       "в 1812 году", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlacedLine> lines = PageLines(PageOf(c.boxes));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.line);
    EXPECT_EQ(lines[0].marks, c.marks);
  }
}

// A DjVu's layer glues a note's mark to its word: counted, so that the
// note waits for the paragraph that calls it.
TEST(PlacedLinesTest, AMarkGluedToItsWordInInkBoxes) {
  PlacedPage page = PageOf({{"тягла2,", 30, 60, 100, 10, false}, {"и", 64, 68, 100, 10, false},
                            {"1812", 72, 90, 100, 10, false}});
  for (PlacedWord& w : page.words) w.size = 0;
  const std::vector<PlacedLine> lines = PageLines(page);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "тягла2, и 1812");
  EXPECT_EQ(lines[0].marks, 1);
}

// A mark a layer gave a line of its own, raised off the line under it,
// joins that line; a number in its text's size over a line is a line.
TEST(PlacedLinesTest, ALoneMarkJoinsTheLineUnderIt) {
  const PlacedPage raised = PageOf({{"14", 30, 36, 94, 5, false},
                                    {"Фортунка", 38, 70, 100, 8, true},
                                    {"игра.", 73, 90, 100, 8, false}});
  const std::vector<PlacedLine> one = PageLines(raised);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "14 Фортунка игра.");
  EXPECT_EQ(one[0].mark_length, 2);
  const PlacedPage heading = PageOf({{"1", 60, 66, 90, 10, false},
                                     {"чтобы", 30, 55, 100, 10, true},
                                     {"стать.", 58, 80, 100, 10, false}});
  EXPECT_EQ(Texts(heading), (std::vector<std::string>{"1", "чтобы стать."}));
}

TEST(PlacedLinesTest, LinesTopToBottomWhateverTheOrderGiven) {
  const PlacedPage page = PageOf({
      {"вторая", 30, 60, 112, 10, false},
      {"первая", 30, 60, 100, 10, false},
      {"третья", 30, 60, 124, 10, false},
  });
  EXPECT_EQ(Texts(page), (std::vector<std::string>{"первая", "вторая", "третья"}));
}

TEST(PlacedLinesTest, MarkTexts) {
  struct Case {
    const char* text;
    bool mark;
  };
  const Case kCases[] = {{"1", true},   {"123", true}, {"1234", false}, {"*", true},
                         {"***", true}, {"*1", false}, {"", false},     {"a", false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(IsMarkText(c.text, std::string(c.text).size()), c.mark) << c.text;
  }
}

}  // namespace
