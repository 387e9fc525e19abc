#include "platform/oem_to_ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

TEST(OemToAnsiTest, WordBytesBecomeCp1251InPlace) {
  const std::string words = "Съешь ещё этих мягких французских булок, ЁЖ-1' abc";
  std::string text = Cp866FromUtf8(words) + "\xAD";
  // The byte after the given length stays as it was.
  OemToAnsiInPlace(text.data(), text.size() - 1);
  EXPECT_EQ(text, Cp1251FromUtf8(words) + "\xAD");
}

}  // namespace
