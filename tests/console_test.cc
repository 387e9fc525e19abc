// How the console shows a file's name: control bytes escaped, the rest as
// the file system gives it.
#include "platform/console.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleTest, ControlBytesOfANameAreEscaped) {
  struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"book.txt", "book.txt"},
      {"\x1b[2J.txt", "\\x1b[2J.txt"},
      {"a\nb\rc\td\x7f", "a\\x0ab\\x0dc\\x09d\\x7f"},
      {std::string("n\0l", 3), "n\\x00l"},
      {"\x1f \x20", "\\x1f  "},
      // Letters of any code page are the name's own bytes.
      {"\xD0\x9A\xED\xA0\x80\xFF", "\xD0\x9A\xED\xA0\x80\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

}  // namespace
