/*
 * Loads each cp866 case into fresh working texts, converts it with SourceToUtf8 and reads the
 * UTF-8 back from the source itself, not the target.
 */
#include "text/utf8_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

std::string PlainSpaced(std::string text) {
  // U+00A0 takes two bytes in UTF-8, hence the 2.
  for (std::size_t at = 0; (at = text.find("\u00A0", at)) != std::string::npos;) text.replace(at, 2, " ");
  return text;
}

TEST(Utf8OutputTest, SourceInUtf8) {
  std::string every_byte;
  // Byte b lands at index b - 1, so substr(0x1F, 0x5F) holds 0x20 to 0x7E and substr(0x7F) starts
  // at 0x80.
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const struct {
    const char* name;
    std::string cp866;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "a b\n", "a b\n"},
      // The text's typography: a spaced "-" is a dash, and a no-break
      // space a plain one (text/typography.h).
      {"letters and signs", Cp866FromUtf8("Ёлка, №5 - нет°\n"), "Ёлка, №5 — нет°\n"},
      {"box drawing and the no-break space", "\xC9\xCD\xBB\xFF", "╔═╗ "},
      {"every byte from a space on but DEL", every_byte.substr(0x1F, 0x7F - 0x20) + every_byte.substr(0x7F),
       PlainSpaced(Utf8FromCp866(every_byte.substr(0x1F, 0x7F - 0x20) + every_byte.substr(0x7F)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, c.cp866);
    ASSERT_TRUE(SourceToUtf8(texts));
    EXPECT_EQ(SourceString(texts), c.utf8);
    // A zero byte must follow the text, even an empty one.
    EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  }
}

}  // namespace
