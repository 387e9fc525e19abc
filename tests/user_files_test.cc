// The user's own files: where they are looked for, and lines appended to
// them, folders made on the way.
#include "platform/user_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/process.h"
#include "tests/test_support.h"

namespace {

// Sets the variables of a case, and puts back what was there before.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value.has_value()) {
      SetEnvironmentEntry(name.c_str(), value->c_str());
    } else {
      RemoveEnvironmentEntry(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserSettingsFileTest, FolderFromTheEnvironment) {
  SavedEnvironment saved({"XDG_CONFIG_HOME", "HOME", "APPDATA"});
  struct {
    const char* name;
    std::optional<std::string> config, home, roaming;
    std::string path;
  } cases[] = {
#ifdef _WIN32
      {"the roaming folder", std::nullopt, std::nullopt, "C:\\Users\\me\\AppData\\Roaming",
       "C:\\Users\\me\\AppData\\Roaming\\verna\\custom.dic"},
      {"none", "/cfg", "/home/me", std::nullopt, ""},
#else
      {"the configuration folder", "/cfg", "/home/me", std::nullopt, "/cfg/verna/custom.dic"},
      {"unset: the home's", std::nullopt, "/home/me", std::nullopt,
       "/home/me/.config/verna/custom.dic"},
      {"empty: the home's", "", "/home/me", std::nullopt, "/home/me/.config/verna/custom.dic"},
      {"relative: the home's", "cfg", "/home/me", std::nullopt,
       "/home/me/.config/verna/custom.dic"},
      {"no home either", std::nullopt, std::nullopt, "C:\\Roaming", ""},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedEnvironment::Set("XDG_CONFIG_HOME", c.config);
    SavedEnvironment::Set("HOME", c.home);
    SavedEnvironment::Set("APPDATA", c.roaming);
    EXPECT_EQ(UserSettingsFile("custom.dic"), c.path);
  }
}

TEST(AppendToFileTest, AppendsAndMakesTheFoldersOnTheWay) {
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/a/b/list.txt";
  EXPECT_TRUE(AppendToFile(path.c_str(), "one\n", 4));
  EXPECT_TRUE(AppendToFile(path.c_str(), "two\n", 4));
  EXPECT_EQ(ReadFileBytes(path), "one\ntwo\n");
  // A file where a folder should be: nothing can be made there.
  const std::string blocked = folder + "/a/b/list.txt/c/list.txt";
  EXPECT_FALSE(AppendToFile(blocked.c_str(), "x\n", 2));
  EXPECT_FALSE(AppendToFile((folder + "/a").c_str(), "x\n", 2));  // a folder
  EXPECT_EQ(ReadFileBytes(path), "one\ntwo\n");
#ifndef _WIN32
  // A FIFO with no reader: refused at once rather than waited on for good.
  const std::string fifo = folder + "/fifo.txt";
  ASSERT_EQ(std::system(("mkfifo '" + fifo + "'").c_str()), 0);
  EXPECT_FALSE(AppendToFile(fifo.c_str(), "x\n", 2));
#endif
  std::filesystem::remove_all(folder);
}

}  // namespace
