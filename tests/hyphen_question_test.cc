#include "dialogue/hyphen_question.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

struct Asked {
  Answer answer;
  std::string console;  // cp866
};

// The question about "мос- ква", answered by `keys`.
Asked AskMoskva(const std::string& keys) {
  const std::string left = Cp866FromUtf8("мос");
  const std::string right = Cp866FromUtf8("ква");
  KeysAsker asker(keys);
  testing::internal::CaptureStdout();
  const Answer answer = asker.Ask({left, right});
  return {answer, testing::internal::GetCapturedStdout()};
}

// The key decides the verdict; Ctrl-C and the end of the input join
// without being an answer, and the echo shows the word as it was decided.
TEST(HyphenQuestionTest, KeysGiveTheVerdict) {
  struct KeyCase {
    std::string key;  // cp866; empty: the input has ended
    Verdict verdict;
    bool given;
    std::string echo;  // UTF-8
  };
  const KeyCase cases[] = {
      {"y", Verdict::kKeep, true, "Y  -->  мос-ква"},
      {"\x8D", Verdict::kKeep, true, "Y  -->  мос-ква"},  // Н
      {"3", Verdict::kMark, true, "#  -->  мос#ква"},
      {"n", Verdict::kJoin, true, "N  -->  москва"},
      {"\xA4", Verdict::kJoin, true, "N  -->  москва"},  // д
      {"\x03", Verdict::kJoin, false, "N  -->  москва"},  // Ctrl-C in raw mode
      {"", Verdict::kJoin, false, "N  -->  москва"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    const Asked asked = AskMoskva(c.key);
    EXPECT_EQ(asked.answer.verdict, c.verdict);
    EXPECT_EQ(asked.answer.given, c.given);
    EXPECT_EQ(asked.console, Cp866FromUtf8("\n   мос- ква - дефис? (Y/N/#) " + c.echo));
  }
}

}  // namespace
