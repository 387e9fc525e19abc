// The zip of an EPUB: a plain zip while its entries and offsets fit the
// 16- and 32-bit fields, and the 64-bit records only where they do not.
// Read back here by a reader of our own that follows the records the way
// a reader must.
#include "ebook/zip_container.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Append(void* context, const uint8_t* bytes, std::size_t length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), length);
  return true;
}

uint64_t Read(const std::string& zip, std::size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(zip[at + i]);
  return value;
}

struct ReadEntry {
  std::string name;
  uint64_t offset;
  uint32_t size;
};

// The central directory's entries, through the 64-bit end and the offsets'
// extra fields when the plain fields say 0xFFFF or 0xFFFFFFFF.
std::vector<ReadEntry> ReadDirectory(const std::string& zip, bool* zip64) {
  std::vector<ReadEntry> entries;
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(Read(zip, end, 4), 0x06054b50u);
  uint64_t count = Read(zip, end + 10, 2);
  uint64_t directory = Read(zip, end + 16, 4);
  *zip64 = end >= 20 && Read(zip, end - 20, 4) == 0x07064b50u;
  if (*zip64) {
    const std::size_t record = end - 20 - 56;
    EXPECT_EQ(Read(zip, record, 4), 0x06064b50u);
    count = Read(zip, record + 32, 8);
    directory = Read(zip, record + 48, 8);
  }
  std::size_t at = static_cast<std::size_t>(directory);
  for (uint64_t i = 0; i < count && at + 46 <= zip.size(); ++i) {
    EXPECT_EQ(Read(zip, at, 4), 0x02014b50u);
    const std::size_t name_length = Read(zip, at + 28, 2);
    const std::size_t extra_length = Read(zip, at + 30, 2);
    ReadEntry entry{zip.substr(at + 46, name_length), Read(zip, at + 42, 4),
                    static_cast<uint32_t>(Read(zip, at + 24, 4))};
    if (entry.offset == 0xFFFFFFFFu) {
      const std::size_t extra = at + 46 + name_length;
      EXPECT_EQ(Read(zip, extra, 2), 1u);
      entry.offset = Read(zip, extra + 4, 8);
    }
    entries.push_back(entry);
    at += 46 + name_length + extra_length;
  }
  return entries;
}

void AddEntries(ZipWriter& zip, int count) {
  AddWholeZipEntry(zip, "mimetype", "application/epub+zip", 20);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "OEBPS/s%d.xhtml", i);
    BeginZipEntry(zip, name);
    Put(zip.sink, "<p/>");
    EndZipEntry(zip);
  }
}

TEST(ZipContainerTest, FewEntriesMakeAPlainZip) {
  std::string bytes;
  ByteSink sink(Append, &bytes);
  ZipWriter zip(sink);
  AddEntries(zip, 3);
  ASSERT_TRUE(FinishZip(zip));
  FlushSink(sink);
  bool zip64 = true;
  const std::vector<ReadEntry> entries = ReadDirectory(bytes, &zip64);
  EXPECT_FALSE(zip64);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].name, "OEBPS/s2.xhtml");
  EXPECT_EQ(bytes.find("PK\x06\x06"), std::string::npos);
  EXPECT_EQ(bytes.find("PK\x06\x07"), std::string::npos);
}

// 70,000 chapters: past the 65,535 entries of the plain end of the
// directory, which says 0xFFFF and leaves the count to the 64-bit end.
TEST(ZipContainerTest, ManyEntriesGetTheSixtyFourBitEnd) {
  for (const int count : {65534, 65535, 70000}) {
    SCOPED_TRACE(count);
    std::string bytes;
    ByteSink sink(Append, &bytes);
    ZipWriter zip(sink);
    AddEntries(zip, count);
    ASSERT_TRUE(FinishZip(zip));
    FlushSink(sink);
    bool zip64 = false;
    const std::vector<ReadEntry> entries = ReadDirectory(bytes, &zip64);
    EXPECT_EQ(zip64, count + 1 > 0xFFFF);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(count) + 1);
    EXPECT_EQ(Read(bytes, bytes.size() - 22 + 10, 2), count + 1 > 0xFFFF ? 0xFFFFu : count + 1u);
    char last[32];
    std::snprintf(last, sizeof last, "OEBPS/s%d.xhtml", count - 1);
    EXPECT_EQ(entries.back().name, last);
    // Each offset leads to its entry's local header.
    for (const ReadEntry& entry : entries) {
      ASSERT_EQ(Read(bytes, entry.offset, 4), 0x04034b50u) << entry.name;
    }
  }
}

// An entry whose header lies past 4 GB: its offset in an extra field of
// the directory, and the directory's place in the 64-bit end. The archive
// is made to begin 5 GB before the sink's first byte (its offsets are the
// sink's position less where it begins), so no 5 GB are written.
TEST(ZipContainerTest, OffsetsPastFourGigabytes) {
  std::string bytes;
  ByteSink sink(Append, &bytes);
  ZipWriter zip(sink);
  const uint64_t before = 5ull << 30;
  zip.start = 0 - before;
  AddEntries(zip, 2);
  ASSERT_TRUE(FinishZip(zip));
  FlushSink(sink);
  const std::size_t end = bytes.size() - 22;
  EXPECT_EQ(Read(bytes, end + 16, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Read(bytes, end + 10, 2), 3u);  // the count still fits
  ASSERT_EQ(Read(bytes, end - 20, 4), 0x07064b50u);
  EXPECT_EQ(Read(bytes, end - 20 + 8, 8), before + end - 20 - 56);
  const std::size_t record = end - 20 - 56;
  const std::size_t directory = static_cast<std::size_t>(Read(bytes, record + 48, 8) - before);
  // The first entry's offset in its extra field, in the archive's terms.
  ASSERT_EQ(Read(bytes, directory, 4), 0x02014b50u);
  EXPECT_EQ(Read(bytes, directory + 6, 2), 45u);  // the version the 64-bit records need
  EXPECT_EQ(Read(bytes, directory + 42, 4), 0xFFFFFFFFu);
  const std::size_t name_length = Read(bytes, directory + 28, 2);
  EXPECT_EQ(Read(bytes, directory + 30, 2), 12u);
  EXPECT_EQ(Read(bytes, directory + 46 + name_length, 2), 1u);
  EXPECT_EQ(Read(bytes, directory + 46 + name_length + 4, 8), before);
}

}  // namespace
