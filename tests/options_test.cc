// The run's options as read from its arguments: where the files begin, the
// outputs each list asks for, and the settings the steps are run with.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  RunOptions options;
  int first = 0;
};

Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "verna");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  Parsed parsed;
  parsed.first = ParseOptions(static_cast<int>(argv.size()), argv.data(), &parsed.options);
  return parsed;
}

TEST(OptionsTest, EachListAsksForItsOutputs) {
  const struct {
    std::vector<std::string> arguments;
    int first;  // the first file's index in argv
    bool text, fb2, epub, utf8, few;
  } cases[] = {
      {{"book.txt"}, 1, true, false, false, false, false},
      {{}, 1, true, false, false, false, false},
      {{"/UTF8", "/Few", "book.txt"}, 3, true, false, false, true, true},
      {{"/fb2", "book.txt"}, 2, false, true, false, false, false},
      {{"/EPUB", "/utf8", "book.txt"}, 3, false, false, true, true, false},
      {{"/epub", "/fb2", "/fb2"}, 4, false, true, true, false, false},
      // Unknown options are passed over; none is read after the first file.
      {{"/q", "/fb2x", "book.txt", "/fb2"}, 3, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "no argument" : c.arguments[0]);
    const Parsed parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.first, c.first);
    EXPECT_EQ(AsksForOutput(parsed.options, OutputKind::kText), c.text);
    EXPECT_EQ(AsksForOutput(parsed.options, OutputKind::kFb2), c.fb2);
    EXPECT_EQ(AsksForOutput(parsed.options, OutputKind::kEpub), c.epub);
    EXPECT_EQ(WritesEbooks(parsed.options), c.fb2 || c.epub);
    EXPECT_EQ(parsed.options.utf8_text, c.utf8);
    EXPECT_EQ(parsed.options.questions == Questions::kPlausible, c.few);
  }
}

}  // namespace
