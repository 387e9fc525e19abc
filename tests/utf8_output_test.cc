#include "text/utf8_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

TEST(Utf8OutputTest, TargetInUtf8) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const struct {
    const char* name;
    std::string cp866;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "a b\n", "a b\n"},
      {"letters and signs", Cp866FromUtf8("Ёлка, №5 - нет°\n"), "Ёлка, №5 - нет°\n"},
      {"box drawing and the no-break space", "\xC9\xCD\xBB\xFF", "╔═╗\u00A0"},
      {"every byte from a space on but DEL", every_byte.substr(0x1F, 0x7F - 0x20) + every_byte.substr(0x7F),
       Utf8FromCp866(every_byte.substr(0x1F, 0x7F - 0x20) + every_byte.substr(0x7F))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingTexts texts;
    LoadSourceText(texts, "");
    for (char b : c.cp866) AppendToTarget(texts, static_cast<uint8_t>(b));
    ASSERT_TRUE(TargetToUtf8(texts));
    EXPECT_EQ(TargetString(texts), c.utf8);
    EXPECT_EQ(texts.TargetText[texts.TargetLength], 0);
  }
}

}  // namespace
