// Every byte against each kind's exact bytes, and the trim of trailing bytes.
#include "charset/byte_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteKindsTest, EveryByteIsOfExactlyItsKinds) {
  const struct {
    const char* name;
    bool (*is)(uint8_t);
    std::string bytes;  // all the bytes of the kind, and no other
  } kinds[] = {
      {"IsBlank", IsBlank, " \t"},
      {"IsSpace", IsSpace, " "},
      {"IsSentenceEnd", IsSentenceEnd, ".!?"},
      {"IsSentenceEndOrColon", IsSentenceEndOrColon, ".!?:"},
      {"IsPunctuationMark", IsPunctuationMark, ".!?:,;"},
      {"IsClosingQuoteOrParenthesis", IsClosingQuoteOrParenthesis, "\")"},
      {"IsAnyClosingQuoteOrBracket", IsAnyClosingQuoteOrBracket, "\"')]"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    for (int b = 0; b < 256; ++b) {
      const bool listed = kind.bytes.find(static_cast<char>(b)) != std::string::npos;
      EXPECT_EQ(kind.is(static_cast<uint8_t>(b)), listed) << "byte 0x" << std::hex << b;
    }
  }
}

TEST(ByteKindsTest, TrimmedEndDropsOnlyTheTrailingBytesOfItsKind) {
  const struct {
    const char* name;
    std::string text;
    std::size_t from;  // where the trimmed bytes begin
    bool blanks;       // IsBlank, else IsSpace
    std::size_t kept;  // bytes from the text's start up to the trimmed end
  } cases[] = {
      {"spaces and a tab", "ab \t ", 0, true, 2},
      {"a tab is no space", "ab \t ", 0, false, 4},
      {"inner blanks stay", "a b\t c", 0, true, 6},
      {"a line feed is no blank", "a\n ", 0, true, 2},
      {"the no-break space is no blank", "a\xFF", 0, true, 2},
      {"nothing but blanks", " \t ", 0, true, 0},
      {"empty", "", 0, true, 0},
      {"never before where it begins", "  ab   ", 3, true, 4},
      {"stops where it begins", "x   ", 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* text = reinterpret_cast<const uint8_t*>(c.text.data());
    const uint8_t* const end = text + c.text.size();
    const uint8_t* trimmed = c.blanks ? TrimmedEnd<IsBlank>(text + c.from, end)
                                      : TrimmedEnd<IsSpace>(text + c.from, end);
    EXPECT_EQ(static_cast<std::size_t>(trimmed - text), c.kept);
  }
}

}  // namespace
