#include "passes/input/typographic_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

struct Noted {
  MarkClass mark_class;
  MarkContext context;
  char32_t sign;
};

std::vector<Noted> NotedIn(const std::string& bytes, TextEncoding encoding) {
  SourceMarks marks;
  NoteTypographicMarks(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int64_t>(bytes.size()), encoding, marks);
  EXPECT_FALSE(marks.failed);
  std::vector<Noted> noted;
  for (int c = 0; c < kMarkClasses; ++c) {
    for (std::size_t k = 0; k < marks.of[c].count; ++k) {
      noted.push_back({static_cast<MarkClass>(c), marks.of[c].places[k].context,
                       marks.of[c].places[k].sign});
    }
  }
  return noted;
}

std::string Utf16Of(const std::string& utf8, bool big_endian) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c = b;
    int length = 1;
    if (b >= 0xE0) {
      c = (b & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
      length = 3;
    } else if (b >= 0xC0) {
      c = (b & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
      length = 2;
    }
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
    i += length;
  }
  return out;
}

// The same book in every encoding that holds the marks gives the same
// marks with the same letters around them: the block scans find each mark
// wherever it falls in a block (at the start, at the end, by a no-break
// space, beside U+20xx characters that are no mark), and the walks read
// the letters of each encoding alike.
TEST(TypographicMarksTest, SameMarksInEveryEncoding) {
  const std::string book =
      "«Да» — сказал он, и\u00A0вышел… Потом „вернулся“ – в 1941–1945 годы ‰ ничего, "
      "совсем ничего — и никого. Ёлка й!!! ———— …»";
  const std::vector<Noted> utf8 = NotedIn(book, TextEncoding::kUtf8);
  ASSERT_EQ(utf8.size(), 15u);
  const std::vector<std::vector<Noted>> others = {
      NotedIn(Cp1251FromUtf8(book), TextEncoding::kCp1251),
      NotedIn(Utf16Of(book, false), TextEncoding::kUtf16LittleEndian),
      NotedIn(Utf16Of(book, true), TextEncoding::kUtf16BigEndian)};
  for (const std::vector<Noted>& noted : others) {
    ASSERT_EQ(noted.size(), utf8.size());
    for (std::size_t k = 0; k < noted.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(noted[k].mark_class, utf8[k].mark_class);
      EXPECT_EQ(noted[k].context, utf8[k].context);
      EXPECT_EQ(noted[k].sign, utf8[k].sign);
    }
  }
}

// A mark's letters: the four before it and the six after, folded, signs
// passed over; fewer at the text's ends.
TEST(TypographicMarksTest, LettersAroundAMark) {
  const std::vector<Noted> noted = NotedIn("Ёж, «1 2» кот", TextEncoding::kUtf8);
  ASSERT_EQ(noted.size(), 2u);
  const auto code = [](char32_t c) { return MarkContext{ContextCodeOf(c)}; };
  // «: before it ж е (nearest first); after 1 2 к о т, five of six.
  const MarkContext first = code(U'ж') | code(U'е') << 6 | code(U'1') << 24 |
                            code(U'2') << 30 | code(U'к') << 36 | code(U'о') << 42 |
                            code(U'т') << 48 | MarkContext{5} << 60;
  EXPECT_EQ(noted[0].context, first);
  EXPECT_EQ(noted[0].sign, U'«');
  EXPECT_EQ(noted[1].context & 0xFFFFFF, code(U'2') | code(U'1') << 6 | code(U'ж') << 12 |
                                             code(U'е') << 18);
}

}  // namespace
