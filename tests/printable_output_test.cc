// No output holds a control byte but its line ends: every byte checked in
// both outputs, and the three signs carried as control bytes get their
// images.
#include "text/printable_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"
#include "text/utf8_output.h"

namespace {

// The cleaned book as the steps leave it, in the source.
std::string Cp866Output(const std::string& cp866) {
  WorkingTexts texts;
  LoadSourceText(texts, cp866);
  MakeSourcePrintable(texts);
  EXPECT_EQ(texts.SourceText[texts.SourceLength], 0);
  return SourceString(texts);
}

std::string Utf8Output(const std::string& cp866) {
  WorkingTexts texts;
  LoadSourceText(texts, cp866);
  EXPECT_TRUE(SourceToUtf8(texts));
  return SourceString(texts);
}

TEST(PrintableOutputTest, EveryByte) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    for (const std::string& output : {Cp866Output(byte), Utf8Output(byte)}) {
      for (const char c : output) {
        const auto u = static_cast<uint8_t>(c);
        EXPECT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7F)) << "control byte " << int{u};
      }
    }
    // Every byte from 0x20 on but DEL is a character of its own, kept.
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(Cp866Output(byte), byte);
    }
  }
}

TEST(PrintableOutputTest, SignsAndStrayBytes) {
  const struct {
    const char* name;
    std::string cp866;
    std::string cp866_output;
    std::string utf8_output;  // UTF-8
  } cases[] = {
      {"the bullet", "\x07 item\n", "\xF9 item\n", "• item\n"},
      {"the pilcrow and the section sign", "\x14 1, \x15 2\n", "? 1, ? 2\n", "¶ 1, § 2\n"},
      {"a tab", "a\tb\n", "a b\n", "a b\n"},
      {"stray bytes go", "a\x1B[0mb\x0B\x7F\x01\n", "a[0mb\n", "a[0mb\n"},
      {"nothing to change", "plain\n", "plain\n", "plain\n"},
      // Past the first sixteen bytes, on a block's edge and just before
      // the text's end.
      {"bytes far into a line", std::string(16, 'a') + "\x1B" + std::string(15, 'b') + "\t" +
           std::string(30, 'c') + "\x07\n",
       std::string(16, 'a') + std::string(15, 'b') + " " + std::string(30, 'c') + "\xF9\n",
       std::string(16, 'a') + std::string(15, 'b') + " " + std::string(30, 'c') + "•\n"},
      {"a byte after four clean blocks", std::string(70, 'a') + "\x1B" + "b\t\n",
       std::string(70, 'a') + "b \n", std::string(70, 'a') + "b \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp866Output(c.cp866), c.cp866_output);
    EXPECT_EQ(Utf8Output(c.cp866), c.utf8_output);
  }
}

}  // namespace
