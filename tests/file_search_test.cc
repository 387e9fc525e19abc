#include "platform/file_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

std::vector<std::string> Names(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const FoundFile& file : found) names.push_back(file.name);
  return names;
}

class FileSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    for (const char* name : {"b.txt", "a.txt", "a.b.txt", "readme", ".hidden.txt", "x[1].txt",
                             "ab"}) {
      WriteFileBytes(folder_ + "/" + name, "text");
    }
#ifndef _WIN32
    WriteFileBytes(folder_ + "/A.TXT", "text");  // another name where case counts
#endif
    // A save's new file, as a run ended by force may leave it.
    WriteFileBytes(folder_ + "/.verna-save-0123456789ab.tmp", "half a book");
    std::filesystem::create_directory(folder_ + "/folder.txt");
#ifndef _WIN32
    ASSERT_EQ(std::system(("mkfifo '" + folder_ + "/pipe.txt'").c_str()), 0);
#endif
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

#ifndef _WIN32
TEST_F(FileSearchTest, MasksMatchOrdinaryFilesInNameOrder) {
  struct {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.txt", {"a.b.txt", "a.txt", "b.txt", "x[1].txt"}},  // case counts; no folder, FIFO or hidden file
      {"?.txt", {"a.txt", "b.txt"}},
      {"a*", {"a.b.txt", "a.txt", "ab"}},
      {"*", {"A.TXT", "a.b.txt", "a.txt", "ab", "b.txt", "readme", "x[1].txt"}},
      {".*", {".hidden.txt"}},                                // a mask that asks for hidden files
      {".verna-save-*", {}},                                  // never a save's new file
      {".verna-save-0123456789ab.tmp", {}},
      {"x[1].txt", {"x[1].txt"}},                             // "[" is an ordinary byte
      {"readme", {"readme"}},
      {".hidden.txt", {".hidden.txt"}},                       // a plain name is taken as it is
      {"missing.txt", {}},
      {"folder.txt", {}},
      {"pipe.txt", {}},
      {"*.md", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const std::vector<FoundFile> found = FindFiles(folder_ + "/" + c.mask);
    EXPECT_EQ(Names(found), c.names);
    for (const FoundFile& file : found) EXPECT_EQ(file.path, folder_ + "/" + file.name);
  }
}

TEST_F(FileSearchTest, OptionsAreSlashArgumentsThatNameNoFile) {
  EXPECT_TRUE(IsOptionArgument("/q"));
  EXPECT_TRUE(IsOptionArgument("/"));
  EXPECT_FALSE(IsOptionArgument("book.txt"));
  EXPECT_FALSE(IsOptionArgument((folder_ + "/a.txt").c_str()));  // an absolute path
  EXPECT_FALSE(IsOptionArgument((folder_ + "/*.txt").c_str()));
}
#else
// Windows names ignore case; directories and hidden files never match.
TEST_F(FileSearchTest, MasksMatchOrdinaryFilesInNameOrder) {
  struct {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.TXT", {"a.b.txt", "a.txt", "b.txt", "x[1].txt"}},
      {"*.tmp", {}},  // never a save's new file
      {".verna-save-0123456789ab.tmp", {}},
      {"?.txt", {"a.txt", "b.txt"}},
      {"readme", {"readme"}},
      {"missing.txt", {}},
      {"folder.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const std::vector<FoundFile> found = FindFiles(folder_ + "/" + c.mask);
    EXPECT_EQ(Names(found), c.names);
    for (const FoundFile& file : found) EXPECT_EQ(file.path, folder_ + "/" + file.name);
  }
}

TEST_F(FileSearchTest, EverySlashArgumentIsAnOption) {
  EXPECT_TRUE(IsOptionArgument("/q"));
  EXPECT_FALSE(IsOptionArgument("book.txt"));
}
#endif

}  // namespace
