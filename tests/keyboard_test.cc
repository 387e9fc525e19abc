// Answers piped to the built program: one character a question, UTF-8 or
// cp866, and the end of the input joins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

struct PipedKeysCase {
  const char* name;
  std::string keys;    // the bytes on standard input
  std::string output;  // UTF-8
};

TEST(KeyboardTest, OneCharacterEachQuestionFromAPipe) {
  const PipedKeysCase cases[] = {
      {"ASCII answers", "y#n", "аб-вг де#жз иклм"},
      {"capitals and the digit", "Y3N", "аб-вг де#жз иклм"},
      {"UTF-8 answers", "н№Н", "аб-вг де#жз ик-лм"},
      {"cp866 answers", "\xAD\xFC\x8D", "аб-вг де#жз ик-лм"},
      {"characters that are no answer", "ё€\x03", "абвг дежз иклм"},
      {"four-byte UTF-8 is one key", "\xF0\x9F\x98\x80yy", "абвг де-жз ик-лм"},
      {"a byte that starts broken UTF-8 is cp866", "\xE0y#", "абвг де-жз ик#лм"},
      {"Enter joins", "\n\n\n", "абвг дежз иклм"},
      {"the end of the input joins", "y", "аб-вг дежз иклм"},
  };
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.txt", Cp866FromUtf8("аб^вг де^жз ик^лм\n"));
  for (const PipedKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult result = RunProgram(ProgramUnderTest(), {"book.txt"}, folder, c.keys);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadFileBytes(folder + "/book.out"), Cp866FromUtf8(c.output + "\r\n"))
        << Utf8FromCp866(result.output);
  }
  std::filesystem::remove_all(folder);
}

// A key typed at a terminal: the program runs in a pseudo-terminal that
// script(1) makes, and the key is typed once the question shows.
TEST(KeyboardTest, OneKeyFromATerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "the terminal is made from Linux; the Windows build is tested that way too";
#endif
  if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) here";
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.txt", Cp866FromUtf8("мос^ква\n"));
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(StartChild({"/usr/bin/script", "-qfec", "'" + ProgramUnderTest() + "' book.txt",
                          "/dev/null"},
                         folder, {"LC_ALL=C", "VERNA_REGISTRY=/nonexistent"}, &child, &error))
      << error;
  std::string output;
  // Wine draws the space after the question as a cursor move.
  ASSERT_TRUE(ReadChildOutputUntil(&child, "(Y/N/#)", &output)) << output;
  ASSERT_TRUE(WriteToChild(&child, "y"));
  const ChildResult result = FinishChild(&child, output);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(ReadFileBytes(folder + "/book.out"), Cp866FromUtf8("мос-ква\r\n")) << result.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
