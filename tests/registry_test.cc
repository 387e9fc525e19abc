// The settings store: on POSIX a REGEDIT4 text file named by VERNA_REGISTRY,
// read for keys and values as the registry gives them; on Windows the
// registry itself.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

#ifdef _WIN32

// Values imported as text and as number are read back as such, through a key
// opened for reading only.
TEST(RegistryTest, TextAndNumberValues) {
  const std::string folder = MakeTempFolder();
  // Two layers of escaping apply: the four backslashes in the literal are two in the file, which
  // the REGEDIT4 format reads as one, so the value is C:\x.dll. The number is hexadecimal, 2a
  // being 42.
  UseSettingsStore(folder + "/values.reg",
                   "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Test\\A]\r\n"
                   "\"Path\"=\"C:\\\\x.dll\"\r\n\"Count\"=dword:0000002a\r\n");
  // Spelt in lower case while the text above has capitals, since key lookup ignores case.
  RegistryKey* key = OpenRegistryKey(RegistryRoot::kLocalMachine, "software\\test\\a");
  ASSERT_NE(key, nullptr);
  uint8_t data[64];
  // The size goes in as the room in the buffer and comes back as the bytes read, so it is set
  // again before each further read.
  uint32_t size = sizeof data;
  RegistryValueKind kind;
  ASSERT_TRUE(ReadRegistryValue(key, "Path", data, &size, &kind));
  EXPECT_EQ(kind, RegistryValueKind::kText);
  // The size counts the closing NUL: 8 characters and the NUL make 9 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("C:\\x.dll") + '\0');
  size = sizeof data;
  ASSERT_TRUE(ReadRegistryValue(key, "Count", data, &size, &kind));
  EXPECT_EQ(kind, RegistryValueKind::kNumber);
  EXPECT_EQ(data[0], 42);
  size = sizeof data;
  EXPECT_FALSE(ReadRegistryValue(key, "Missing", data, &size, &kind));
  CloseRegistryKey(key);
  EXPECT_EQ(OpenRegistryKey(RegistryRoot::kLocalMachine, "Software\\Test\\B"), nullptr);
  RemoveSettingsStore(folder + "/values.reg");
  std::filesystem::remove_all(folder);
}

#else

// Gives each test its own temporary folder and a store path inside it. No file is made here: each
// test writes the store it needs before it opens a key, or leaves it absent on purpose.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    store_ = folder_ + "/verna.reg";
    SetEnvironmentEntry("VERNA_REGISTRY", store_.c_str());
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a name left set would point later tests at
    // a deleted folder.
    RemoveEnvironmentEntry("VERNA_REGISTRY");
    std::filesystem::remove_all(folder_);
  }

  // The value as text (a number as its decimal), or "(missing)", or
  // "(no key)".
  static std::string Read(const char* key_path, const char* name) {
    RegistryKey* key = OpenRegistryKey(RegistryRoot::kLocalMachine, key_path);
    // Nothing was opened, so there is nothing to close on this path.
    if (key == nullptr) return "(no key)";
    uint8_t data[64];
    uint32_t size = sizeof data;
    RegistryValueKind kind;
    std::string text = "(missing)";
    if (ReadRegistryValue(key, name, data, &size, &kind)) {
      if (kind == RegistryValueKind::kNumber) {
        // The four bytes are put together lowest first: 2A 00 00 00 gives 42, returned as "#42".
        // The sign keeps a number apart from a text with the same digits.
        text = "#" + std::to_string(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
      } else {
        // Built from the size, not up to a NUL, so the NUL that ends a text stays in the result
        // and the expected strings must carry it too.
        text = std::string(reinterpret_cast<char*>(data), size);
        if (kind == RegistryValueKind::kOther) text = "hex:" + text;
      }
    }
    CloseRegistryKey(key);
    return text;
  }

  std::string folder_, store_;
};

TEST_F(RegistryTest, ValuesOfEveryKind) {
  // One file holds the forms together: a byte order mark, a comment, escaped quotes, a hex list
  // continued on a second line (41, 42, 43 read as ABC), a malformed number, a name given twice in
  // different case, where the later line wins, and a value removed again by "=-".
  WriteFileBytes(store_,
                 "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
                 "; a comment\r\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                 "\"Path\"=\"/usr/lib/x.so\"\r\n"
                 "\"Quoted\"=\"a \\\"b\\\" c\\\\d\"\r\n"
                 "\"Count\"=dword:0000002A\r\n"
                 "@=\"default\"\r\n"
                 "\"Bytes\"=hex:41,42,\\\r\n"
                 "  43\r\n"
                 "\"Broken\"=dword:xyz\r\n"
                 "\"Twice\"=\"first\"\r\n"
                 "\"twice\"=\"second\"\r\n"
                 "\"Gone\"=\"here\"\r\n"
                 "\"Gone\"=-\r\n");
  struct {
    const char* key;
    // An empty name asks for the key's default value, the "@" line.
    const char* name;
    std::string expected;
  } cases[] = {
      {"Software\\A", "Path", std::string("/usr/lib/x.so") + '\0'},
      {"software\\a", "PATH", std::string("/usr/lib/x.so") + '\0'},
      {"Software\\A", "Quoted", std::string("a \"b\" c\\d") + '\0'},
      {"Software\\A", "Count", "#42"},
      {"Software\\A", "", std::string("default") + '\0'},
      {"Software\\A", "Bytes", "hex:ABC"},
      {"Software\\A", "Broken", "(missing)"},
      {"Software\\A", "Twice", std::string("second") + '\0'},
      {"Software\\A", "Gone", "(missing)"},
      {"Software\\B", "Path", "(no key)"},
      {"Software", "Path", "(missing)"},  // a parent key exists, without values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.name);
    EXPECT_EQ(Read(c.key, c.name), c.expected);
  }
}

TEST_F(RegistryTest, ValueLongerThanTheBufferIsNotRead) {
  WriteFileBytes(store_, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"abcdef\"\n");
  RegistryKey* key = OpenRegistryKey(RegistryRoot::kLocalMachine, "K");
  ASSERT_NE(key, nullptr);
  // A known content, so that a partial copy by the refused read would show.
  uint8_t data[8] = "same";
  RegistryValueKind kind;
  uint32_t size = 6;  // the text needs 7 with its NUL
  EXPECT_FALSE(ReadRegistryValue(key, "V", data, &size, &kind));
  EXPECT_STREQ(reinterpret_cast<char*>(data), "same");
  // The exact fit, six letters and the NUL, is enough.
  size = 7;
  EXPECT_TRUE(ReadRegistryValue(key, "V", data, &size, &kind));
  EXPECT_EQ(size, 7u);
  CloseRegistryKey(key);
}

TEST_F(RegistryTest, StoresThatCannotBeRead) {
  struct {
    const char* name;
    const char* text;  // null: no file
  } cases[] = {
      {"missing file", nullptr},
      {"not a registry file", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\"\n"},
      {"deleted key", "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\"\n"},
      {"other root", "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the case before. Removing a path that does not exist is no error, so the
    // first round passes here too.
    std::filesystem::remove(store_);
    if (c.text != nullptr) WriteFileBytes(store_, c.text);
    // Each case ends at the key, not at the value: K never comes to exist under the local machine
    // root.
    EXPECT_EQ(Read("K", "V"), "(no key)");
  }
  // A folder where the file should be cannot be read either.
  std::filesystem::remove(store_);
  // The path must be free first, as a folder cannot be made where a file stands.
  std::filesystem::create_directories(store_);
  EXPECT_EQ(Read("K", "V"), "(no key)");
}

#endif

}  // namespace
