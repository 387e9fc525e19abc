// The output made in a new file and renamed over its name: whatever stands
// at the name is replaced, never written through, or the output refused; a
// discarded or failed output leaves the name as it was; no new file is left
// behind.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// The last line has no line feed on purpose: the saved form gains one carriage return, before the
// only line feed, and nothing at the end.
const std::string kText = "first line\nsecond";
const std::string kSaved = "first line\r\nsecond";

// Each test starts with a bystander file, "other", in a fresh folder. Links are pointed at it, so
// a write that goes through a link shows up as a change in its bytes.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    WriteFileBytes(Path("other"), "precious\n");
  }
  void TearDown() override {
    // Tests take write permission away from files and folders, and a check that stops a test early
    // skips its own cleanup. Permissions are given back before the removal; an error, as on a link
    // to nothing, is ignored.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add,
                      ignored_);
    }
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Every name in the folder, hidden ones too.
  std::vector<std::string> Names() const {
    // Lists the top level only. A new file left behind by a save would appear here as an extra
    // name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Begins, writes and places the output; false at the first step that fails.
  bool Save(const std::string& name, const std::string& text) {
    // Once begun, an output is ended by exactly one call: a discard after a failed write or flush,
    // or else the placing. No discard follows a placing that fails.
    OutputFile* output = BeginOutputFile(Path(name).c_str());
    if (output == nullptr) return false;
    if (!WriteOutputText(output, reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
        !FlushOutputFile(output)) {
      DiscardOutputFile(output);
      return false;
    }
    return PlaceOutputFile(output);
  }

  std::string folder_;
  std::error_code ignored_;
};

TEST_F(FilesTest, WhateverStandsAtTheNameIsReplacedOrKept) {
  enum class Standing {
    kNothing, kFile, kLink, kDanglingLink, kHardLink, kFifo, kFolder, kReadOnly
  };
  struct {
    const char* name;
    Standing standing;
    // Also the result expected of Save: what is not replaced must be refused, and left standing.
    bool replaced;
    bool posix_only;
  } cases[] = {
      {"nothing", Standing::kNothing, true, false},
      {"an earlier output", Standing::kFile, true, false},
      {"a symbolic link to another file", Standing::kLink, true, true},
      {"a symbolic link to nothing", Standing::kDanglingLink, true, true},
      {"a hard link to another file", Standing::kHardLink, true, false},
      {"a FIFO", Standing::kFifo, true, true},
      {"a folder", Standing::kFolder, false, false},
      {"a read-only earlier output", Standing::kReadOnly, false, false},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    if (c.posix_only) continue;
#endif
    SCOPED_TRACE(c.name);
    const std::string name = Path("book.out");
    // The names expected after a refusal. "book.out" is later put in front of "other", which keeps
    // the list sorted as Names returns it.
    std::vector<std::string> before = {"other"};
    switch (c.standing) {
      case Standing::kNothing: break;
      case Standing::kFile: WriteFileBytes(name, "earlier\r\n"); break;
      // The target is relative to the link's own folder, so it names the fixture's file.
      case Standing::kLink: fs::create_symlink("other", name); break;
      // Writing through this link would create "gone", which the comparison of names would catch.
      case Standing::kDanglingLink: fs::create_symlink("gone", name); break;
      // Both names share one file, so writing in place would change the bytes of "other" as well.
      case Standing::kHardLink: fs::create_hard_link(Path("other"), name); break;
      case Standing::kFifo:
        ASSERT_EQ(std::system(("mkfifo '" + name + "'").c_str()), 0);
        break;
      case Standing::kFolder: fs::create_directory(name); break;
      case Standing::kReadOnly:
        WriteFileBytes(name, "earlier\r\n");
        // On POSIX a rename asks for write permission on the folder, not on the file it replaces,
        // so the rename alone would not refuse this case.
        fs::permissions(name,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    }
    if (c.standing != Standing::kNothing) before.insert(before.begin(), "book.out");
    // Taken before the save, and of the entry itself rather than of what a link points to.
    const fs::file_status status = fs::symlink_status(name);
    EXPECT_EQ(Save("book.out", kText), c.replaced);
    EXPECT_EQ(ReadFileBytes(Path("other")), "precious\n");
    const std::vector<std::string> after = {"book.out", "other"};
    EXPECT_EQ(Names(), c.replaced ? after : before);
    if (c.replaced) {
      // Following the link would find a regular file even if the link were still there;
      // symlink_status passes only when the link itself is gone.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
      EXPECT_EQ(ReadFileBytes(name), kSaved);
    } else {
      EXPECT_EQ(fs::symlink_status(name).type(), status.type());
      if (c.standing == Standing::kReadOnly) {
        EXPECT_EQ(ReadFileBytes(name), "earlier\r\n");
      }
    }
    // All cases use the one name, so it is cleared for the next. Permissions come first because a
    // read-only file cannot be removed everywhere.
    fs::permissions(name, fs::perms::owner_all, fs::perm_options::add, ignored_);
    fs::remove_all(name);
  }
}

// The new file gets its name from the output's own, in the output's folder.
TEST_F(FilesTest, OutputInAnotherFolder) {
  fs::create_directory(Path("sub"));
  ASSERT_TRUE(Save("sub/book.out", kText));
  EXPECT_EQ(ReadFileBytes(Path("sub/book.out")), kSaved);
  // Names does not look into "sub", so this shows that nothing was left beside it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"other", "sub"}));
  EXPECT_EQ(SaveTemporaryFiles(folder_), std::vector<std::string>());
}

// An output discarded, or one whose name became a folder meanwhile, leaves
// the name as it was and no new file.
TEST_F(FilesTest, OutputNotPlacedLeavesTheNameAsItWas) {
  WriteFileBytes(Path("book.out"), "earlier\r\n");
  OutputFile* output = BeginOutputFile(Path("book.out").c_str());
  ASSERT_NE(output, nullptr);
  ASSERT_TRUE(
      WriteOutputText(output, reinterpret_cast<const uint8_t*>(kText.data()), kText.size()));
  // The text is fully written by now, yet the earlier output must still be whole, because only the
  // placing touches the name.
  DiscardOutputFile(output);
  EXPECT_EQ(ReadFileBytes(Path("book.out")), "earlier\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"book.out", "other"}));

  output = BeginOutputFile(Path("new.out").c_str());
  ASSERT_NE(output, nullptr);
  // The name was free when the output began, so the refusal has to come from the placing.
  fs::create_directory(Path("new.out"));
  EXPECT_FALSE(PlaceOutputFile(output));
  EXPECT_TRUE(fs::is_directory(Path("new.out")));
  // No discard was called, so the failed placing must have removed the new file itself.
  EXPECT_EQ(Names(), (std::vector<std::string>{"book.out", "new.out", "other"}));
}

// Where no file can be made, no output begins.
TEST_F(FilesTest, ReadOnlyFolder) {
  fs::create_directory(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // Some users, root among them, are not bound by permission bits. The probe finds out by trying;
  // the stream closes at the end of this statement, before the probe is removed.
  const bool writable = std::ofstream(Path("locked/probe")).good();
  fs::remove(Path("locked/probe"), ignored_);
  if (writable) GTEST_SKIP() << "this user can write in any folder here";
  EXPECT_EQ(BeginOutputFile(Path("locked/book.out").c_str()), nullptr);
  EXPECT_TRUE(fs::is_empty(Path("locked")));
}

}  // namespace
