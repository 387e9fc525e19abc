// The pieces of broken words found as whole words in the book: runs of
// in-word bytes that no "^" touches, compared through the fold table.
#include "passes/dehyphenation/book_pieces.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(BookPiecesTest, PiecesStandingAsWholeWords) {
  const std::string book = Cp866FromUtf8(
      "Стало быть, Mocквa и ЁЛКА. стало^быть сло^во, ель-то, 'дом' и\nкот");
  struct {
    const char* piece;  // UTF-8
    bool found;
  } cases[] = {
      {"стало", true},   // as "Стало": case folds
      {"москва", true},  // as "Mocквa": Latin look-alikes fold
      {"ёлка", true},    {"елка", false},  // "ё" is no "е"
      {"быть", true},    // a whole word at one place is enough
      {"сло", false},    {"во", false},    // beside a "^" only
      {"ель", false},    // inside a hyphenated run
      {"дом", false},    // inside a run with apostrophes
      {"кот", true},     // at the end, after a line feed
      {"бы", false},     // a part of a word
  };
  BookPieces pieces;
  for (const auto& c : cases) {
    const std::string piece = Cp866FromUtf8(c.piece);
    ASSERT_TRUE(pieces.AddPiece(Bytes(piece), static_cast<int64_t>(piece.size())));
  }
  pieces.ReadSource(Bytes(book), static_cast<int64_t>(book.size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    const std::string piece = Cp866FromUtf8(c.piece);
    EXPECT_EQ(pieces.Found(Bytes(piece), static_cast<int64_t>(piece.size())), c.found);
  }
  // A piece never noted is never found, nor is one in a book never read.
  const std::string other = Cp866FromUtf8("Стало");
  BookPieces unread;
  ASSERT_TRUE(unread.AddPiece(Bytes(other), static_cast<int64_t>(other.size())));
  EXPECT_FALSE(unread.Found(Bytes(other), static_cast<int64_t>(other.size())));
  const std::string unnoted = Cp866FromUtf8("и");
  EXPECT_FALSE(pieces.Found(Bytes(unnoted), 1));
}

}  // namespace
