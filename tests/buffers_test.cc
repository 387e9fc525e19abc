/*
 * Exercises the global text and line buffers the passes work on. Bytes appended to the target
 * become the source, trimmed, once the pass is finished, and growth must keep what a buffer holds.
 * Each test loads or allocates first, because this state outlives a test.
 */
#include "driver/buffers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

struct FinishCase {
  std::string written;
  std::string expected;
};

TEST(BuffersTest, FinishPassTrimsAndEndsWithOneLineFeed) {
  const FinishCase cases[] = {
      {"", ""},
      {"abc", "abc\n"},
      {"abc \n \n\n", "abc\n"},
      {"a b", "a b\n"},
      {" ", " \n"},              // one byte is always kept
      {"  \n ", " \n"},
      {"\n \n", "\n\n"},
      {"\n", "\n\n"},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.written));
    LoadSourceText("");
    for (char b : c.written) AppendToTarget(static_cast<uint8_t>(b));
    FinishPass();
    EXPECT_EQ(SourceString(), c.expected);
    // The NUL sits just past the counted length, so trimming has to leave one at the new end.
    EXPECT_EQ(SourceText[SourceLength], 0);
  }
}

TEST(BuffersTest, TargetGrowsBeyondItsFirstSize) {
  LoadSourceText("x");
  const std::size_t first = TargetCapacity;
  std::string expected;
  // Ten times the starting capacity forces the target to grow, and the cycling alphabet reveals a
  // dropped byte.
  for (std::size_t i = 0; i < first * 10; ++i) {
    AppendToTarget(static_cast<uint8_t>('a' + i % 26));
    expected.push_back(static_cast<char>('a' + i % 26));
  }
  EXPECT_EQ(TargetString(), expected);
  EXPECT_LT(static_cast<std::size_t>(TargetLength), TargetCapacity);  // room for the NUL
  EXPECT_FALSE(MemoryExhausted);
}

TEST(BuffersTest, LineBuffersGrowKeepingTheirContent) {
  ASSERT_TRUE(AllocateLines());
  EXPECT_GE(LineOutCapacity, 5000u);  // the five 1000-byte forms of a broken word
  LineIn[0] = 'q';
  ASSERT_TRUE(GrowLineIn(1 << 20));
  EXPECT_EQ(LineIn[0], 'q');
  EXPECT_GE(LineInCapacity, 1u << 20);
  FreeLines();
}

}  // namespace
