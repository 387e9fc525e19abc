/*
 * Sets rows of test text as word boxes on a page and gathers the pages into a book for the layout
 * code under test. MakePage walks down the page and hands each row to AddRow, which measures the
 * words, settles the gaps and adds the boxes from left to right; tests also call AddRow directly
 * for furniture and notes. Widths follow from the size and the character count alone, so no font
 * is needed. LaidText runs a finished book through LayPlacedBook.
 */
#include "tests/placed_pages.h"

#include <sstream>

namespace {

// Runs of blanks cut once, so extra spaces typed into a row's text never widen a gap.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Characters, not bytes: a Cyrillic letter is two.
float Characters(const std::string& word) {
  float n = 0;
  for (unsigned char c : word) n += (c & 0xC0) != 0x80;
  return n;
}

// An ink box's reach: a capital, a digit or б rise over the small letters,
// д р у ф ц щ and a comma go below them.
bool Rises(const std::string& word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= '0' && c <= '9') return true;
    if (c == 0xD0 && i + 1 < word.size()) {
      const auto n = static_cast<unsigned char>(word[i + 1]);
      if ((n >= 0x90 && n <= 0xAF) || n == 0xB1) return true;
    }
  }
  return false;
}

bool Falls(const std::string& word) {
  for (const char* letter : {"д", "р", "у", "ф", "ц", "щ", ","}) {
    if (word.find(letter) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void AddRow(PlacedPage& page, const Row& row, float baseline) {
  const std::vector<std::string> words = Words(row.text);
  const float letter = 0.5f * row.size;
  const float blank = 0.33f * row.size;
  float natural = 0;
  for (const std::string& w : words) natural += Characters(w) * letter;
  natural += blank * static_cast<float>(words.size() - 1);
  float gap = blank;
  if (row.full && words.size() > 1) {
    // Spreads the slack over the gaps so that the last word ends at 270. A raised mark is measured
    // as a full-size word but set smaller and closer, so its row ends short: the footnote test's
    // first note row ends near 262.
    gap += (kBodyRight - row.left - natural) / static_cast<float>(words.size() - 1);
  }
  float x = row.centred ? (kBodyLeft + kBodyRight - natural) / 2 : row.left;
  for (std::size_t i = 0; i < words.size(); ++i) {
    PlacedWord box;
    const bool mark = i == 0 && row.raised_mark;
    const float size = mark ? 0.6f * row.size : row.size;
    const float foot = mark ? baseline - 0.35f * row.size : baseline;
    box.left = x;
    box.right = x + Characters(words[i]) * (mark ? 0.6f * letter : letter);
    if (row.ink) {
      box.top = foot - (Rises(words[i]) ? 0.7f : 0.45f) * size;
      box.bottom = foot + (Falls(words[i]) ? 0.2f : 0) * size;
    } else {
      box.top = foot - 0.8f * size;
      box.bottom = foot + 0.2f * size;
    }
    // Zero stands for no font size given, which leaves the box's height as the clue to the
    // letters' size.
    box.size = row.ink ? 0 : size;
    box.space_after = i + 1 < words.size() && !mark;
    AddPlacedWord(page, box, words[i].data(), words[i].size());
    x = box.right + (mark ? 0.1f * row.size : gap);
  }
}

PlacedPage MakePage(const std::vector<Row>& rows, float top) {
  PlacedPage page;
  page.width = kPageWidth;
  page.height = 400;
  float baseline = top;
  for (const Row& row : rows) {
    // Room is counted in lines of size 10 whatever the row's own size: 2 adds 24.
    baseline += row.space_before * 1.2f * 10;
    AddRow(page, row, baseline);
    baseline += 1.2f * row.size;
  }
  return page;
}

PlacedBook MakeBook(std::vector<PlacedPage> pages) {
  PlacedBook book;
  for (PlacedPage& page : pages) {
    // Counted first, since the move below takes the page's words away.
    book.words += static_cast<int64_t>(page.words.size());
    book.pages.push_back(std::move(page));
  }
  return book;
}

std::string LaidText(const PlacedBook& book) {
  LaidBook laid;
  LayPlacedBook(book, laid);
  return laid.text;
}
