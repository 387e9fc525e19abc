// Loading the speller module by path: a file that is no whole library is
// refused, and refusing it never takes the program down or holds it.
#include "platform/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

// Windows adds ".dll" to a name without an extension.
#ifdef _WIN32
constexpr char kSuffix[] = ".dll";
#else
constexpr char kSuffix[] = ".so";
#endif

TEST(LoadDynamicLibraryTest, WhatIsNoLibraryIsRefused) {
  const std::string folder = MakeTempFolder();
  const std::string module = ReadFileBytes(VERNA_FAKE_PROOFING);
  ASSERT_GT(module.size(), 16384u);
  struct {
    const char* name;
    std::string bytes;  // written as the file `name`
  } files[] = {
      {"text", "not a library\n"},
      {"empty", ""},
      // Copies that broke off: dlopen mapped them past their end (SIGBUS).
      {"headers only", module.substr(0, 64)},
      {"cut at 1 KB", module.substr(0, 1024)},
      {"cut at 16 KB", module.substr(0, 16384)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = folder + "/" + f.name + kSuffix;
    WriteFileBytes(path, f.bytes);
    EXPECT_EQ(LoadDynamicLibrary(path.c_str()), nullptr);
  }
  EXPECT_EQ(LoadDynamicLibrary(folder.c_str()), nullptr) << "a folder";
  EXPECT_EQ(LoadDynamicLibrary((folder + "/missing" + kSuffix).c_str()), nullptr);
#ifndef _WIN32
  // dlopen waited on a FIFO for a writer, deaf to signals.
  ASSERT_EQ(std::system(("mkfifo '" + folder + "/fifo'").c_str()), 0);
  EXPECT_EQ(LoadDynamicLibrary((folder + "/fifo").c_str()), nullptr);
  EXPECT_EQ(LoadDynamicLibrary("/dev/zero"), nullptr);
#endif
  // The whole module loads, and so does a whole copy of it.
  const std::string copy = folder + "/copy" + kSuffix;
  WriteFileBytes(copy, module);
  for (const std::string& path : {std::string(VERNA_FAKE_PROOFING), copy}) {
    LibraryHandle library = LoadDynamicLibrary(path.c_str());
    EXPECT_NE(library, nullptr) << path;
    EXPECT_NE(FindLibraryEntry(library, kFakeProofingControlName), nullptr) << path;
    ReleaseDynamicLibrary(library);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
