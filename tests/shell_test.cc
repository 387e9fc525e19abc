// Quoting a name for the shell a suggested command is pasted into.
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(ShellTest, NameIsOneWordOfTheShell) {
  struct {
    const char* word;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"book.pdf", "'book.pdf'", "\"book.pdf\""},
      {"my book; rm x.pdf", "'my book; rm x.pdf'", "\"my book; rm x.pdf\""},
      {"it's.pdf", "'it'\\''s.pdf'", "\"it's.pdf\""},
      {"''", "''\\'''\\'''", "\"''\""},
      {"$(rm x) `y` & z | w", "'$(rm x) `y` & z | w'", "\"$(rm x) `y` & z | w\""},
      {"", "''", "\"\""},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(ShellQuoted(c.word), c.windows);
#else
    EXPECT_EQ(ShellQuoted(c.word), c.posix);
#endif
  }
}

#ifndef _WIN32
// What sh makes of the quoted word is the word itself.
TEST(ShellTest, ShReadsTheQuotedWordBack) {
  const std::string word = "a 'b' \"c\" $HOME; `d` \\ e\n'";
  const std::string command = "printf %s " + ShellQuoted(word);
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string read;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) read.append(buffer, n);
  pclose(pipe);
  EXPECT_EQ(read, word);
}
#endif

}  // namespace
