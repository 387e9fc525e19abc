// Mapping a file for reading: its bytes as they are, and whatever is no
// regular, non-empty file refused without blocking.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

TEST(MappedFileTest, BytesAsTheyAre) {
  const std::string folder = MakeTempFolder();
  std::string bytes(70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  WriteFileBytes(folder + "/forms", bytes);
  MappedFile file;
  ASSERT_TRUE(MapFile((folder + "/forms").c_str(), &file));
  ASSERT_EQ(file.size, bytes.size());
  EXPECT_EQ(std::string(file.bytes, file.size), bytes);
  UnmapFile(&file);
  EXPECT_EQ(file.bytes, nullptr);
  UnmapFile(&file);  // once more: nothing happens
  std::filesystem::remove_all(folder);
}

TEST(MappedFileTest, WhatIsNoFileWithBytesIsRefused) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/empty", "");
  std::vector<std::string> paths = {folder + "/missing", folder + "/empty", folder};
#ifndef _WIN32
  // A FIFO with no writer would block an open for reading that waited.
  ASSERT_EQ(std::system(("mkfifo '" + folder + "/fifo'").c_str()), 0);
  paths.push_back(folder + "/fifo");
  paths.push_back("/dev/zero");
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    MappedFile file;
    EXPECT_FALSE(MapFile(path.c_str(), &file));
    EXPECT_EQ(file.bytes, nullptr);
    EXPECT_EQ(file.size, 0u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
