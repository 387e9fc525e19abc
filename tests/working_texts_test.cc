/*
 * Builds a target byte by byte, then checks the source text that FinishPass makes of it, and the
 * target's growth past its first capacity.
 */
#include "text/working_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

struct FinishCase {
  std::string written;
  std::string expected;
};

TEST(WorkingTextsTest, FinishPassTrimsAndEndsWithOneLineFeed) {
  // Trailing spaces and line feeds go, but the first byte stays: "  \n " shrinks to " " and then
  // gains its line feed. An empty target stays empty.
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
    WorkingTexts texts;
    LoadSourceText(texts, "");
    for (char b : c.written) AppendToTarget(texts, static_cast<uint8_t>(b));
    FinishPass(texts);
    EXPECT_EQ(SourceString(texts), c.expected);
    EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  }
}

TEST(WorkingTextsTest, TargetGrowsBeyondItsFirstSize) {
  WorkingTexts texts;
  LoadSourceText(texts, "x");
  const std::size_t first = texts.TargetCapacity;
  std::string expected;
  // Ten times the first capacity forces growth, and the cycling letters show a byte lost or moved.
  for (std::size_t i = 0; i < first * 10; ++i) {
    AppendToTarget(texts, static_cast<uint8_t>('a' + i % 26));
    expected.push_back(static_cast<char>('a' + i % 26));
  }
  EXPECT_EQ(TargetString(texts), expected);
  EXPECT_LT(static_cast<std::size_t>(texts.TargetLength), texts.TargetCapacity);  // room for the NUL
  EXPECT_FALSE(texts.MemoryExhausted);
}

}  // namespace
