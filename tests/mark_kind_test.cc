#include "passes/dehyphenation/mark_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

// The letters either side of the mark decide it: one case either side is
// a broken word, a capital or a digit after a small letter a hyphen, and
// everything else no break, whatever follows a byte that is no letter.
TEST(MarkKindTest, BytesEitherSideDecide) {
  struct Case {
    const char* pair;  // UTF-8, the byte before the mark and the one after
    MarkKind kind;
  };
  const Case cases[] = {
      {"ск", MarkKind::kBrokenWord},  // small, small
      {"ёж", MarkKind::kBrokenWord},
      {"ab", MarkKind::kBrokenWord},  // Latin, small
      {"СК", MarkKind::kBrokenWord},  // capital, capital
      {"AB", MarkKind::kBrokenWord},
      {"сК", MarkKind::kHyphen},  // small, capital: a compound's new part
      {"aB", MarkKind::kHyphen},
      {"Ск", MarkKind::kLeftAsIs},  // capital, small
      {"с5", MarkKind::kHyphen},  // letter, digit
      {"С0", MarkKind::kHyphen},
      {"с\"", MarkKind::kLeftAsIs},  // letter, quote
      {"с'", MarkKind::kLeftAsIs},
      {"с-", MarkKind::kLeftAsIs},
      {"с ", MarkKind::kLeftAsIs},
      {"-к", MarkKind::kLeftAsIs},  // no letter on the left
      {"5к", MarkKind::kLeftAsIs},
      {"\"5", MarkKind::kLeftAsIs},
      {" К", MarkKind::kLeftAsIs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    const std::string pair = Cp866FromUtf8(c.pair);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(ClassifyMark(static_cast<uint8_t>(pair[0]), static_cast<uint8_t>(pair[1])), c.kind);
  }
  // A byte past the text, or a line end, after a letter is no break either.
  EXPECT_EQ(ClassifyMark(Cp866FromUtf8("с")[0], 0), MarkKind::kLeftAsIs);
  EXPECT_EQ(ClassifyMark(Cp866FromUtf8("С")[0], '\n'), MarkKind::kLeftAsIs);
}

}  // namespace
