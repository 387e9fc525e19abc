#include "ebook/zip_container.h"

#include <cstring>

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDataDescriptor = 0x08074b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kVersion = 20;  // 2.0: what a stored entry needs
constexpr uint16_t kZip64Version = 45;  // 4.5: the 64-bit records
constexpr uint64_t kMostEntries = 0xFFFF;
constexpr uint16_t kUtf8Names = 0x0800;
constexpr uint16_t kSizesAfter = 0x0008;  // the data descriptor follows the data
// 1980-01-01 00:00, the earliest a zip can say: the same book makes the
// same bytes.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Sizes and offsets are 32-bit fields in a zip without its 64-bit records.
constexpr uint64_t kMostZipBytes = 0xFFFFFFFFu;

// Zip numbers are little-endian; writing byte by byte gives that on any machine. Through Put32,
// 0x04034b50 comes out as 50 4B 03 04.
void Put16(ByteSink& sink, uint32_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  Put(sink, bytes, 2);
}

void Put32(ByteSink& sink, uint32_t value) {
  Put16(sink, value & 0xFFFF);
  Put16(sink, value >> 16);
}

void Put64(ByteSink& sink, uint64_t value) {
  Put32(sink, static_cast<uint32_t>(value & 0xFFFFFFFFu));
  Put32(sink, static_cast<uint32_t>(value >> 32));
}

// A 32-bit field that cannot hold `value` says 0xFFFFFFFF, and the 64-bit
// record holds it instead.
uint32_t Field32(uint64_t value) {
  return value > kMostZipBytes ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// What the local header and the central one share, from the version needed;
// a local header whose sizes follow the data says 0 for them here.
void PutCommon(ByteSink& sink, const ZipEntry& entry, bool local) {
  const bool after = local && (entry.flags & kSizesAfter) != 0;
  const bool far = !local && entry.offset > kMostZipBytes;
  Put16(sink, far ? kZip64Version : kVersion);
  Put16(sink, entry.flags);
  Put16(sink, 0);  // stored
  Put16(sink, kDosTime);
  Put16(sink, kDosDate);
  Put32(sink, after ? 0 : entry.crc);
  Put32(sink, after ? 0 : entry.size);
  Put32(sink, after ? 0 : entry.size);
  Put16(sink, entry.name_length);
  Put16(sink, far ? 12 : 0);  // the extra field of the offset past 4 GB, or none
}

uint64_t Offset(const ZipWriter& zip) { return SinkPosition(zip.sink) - zip.start; }

ZipEntry NewEntry(ZipWriter& zip, const char* name, uint16_t flags) {
  ZipEntry entry;
  std::size_t length = std::strlen(name);
  if (length >= sizeof entry.name) length = sizeof entry.name - 1;
  std::memcpy(entry.name, name, length);
  entry.name_length = static_cast<uint16_t>(length);
  entry.flags = flags;
  entry.offset = Offset(zip);
  return entry;
}

void PutLocalHeader(ZipWriter& zip, const ZipEntry& entry) {
  Put32(zip.sink, kLocalHeader);
  PutCommon(zip.sink, entry, true);
  Put(zip.sink, entry.name, entry.name_length);
}

// A list that could not grow ends the archive as memory short.
void Listed(ZipWriter& zip, bool pushed) {
  if (pushed) return;
  zip.no_memory = true;
  zip.sink.failed = zip.sink.no_memory = true;
}

}  // namespace

void AddWholeZipEntry(ZipWriter& zip, const char* name, const char* data, std::size_t length) {
  ZipEntry entry = NewEntry(zip, name, 0);
  // With no descriptor to follow, the checksum and size must be in the entry before its header is
  // written.
  entry.crc = ChecksumOf(reinterpret_cast<const uint8_t*>(data), length);
  entry.size = static_cast<uint32_t>(length);
  PutLocalHeader(zip, entry);
  Put(zip.sink, data, length);
  Listed(zip, zip.entries.Push(entry));
}

void BeginZipEntry(ZipWriter& zip, const char* name) {
  const ZipEntry entry = NewEntry(zip, name, kUtf8Names | kSizesAfter);
  PutLocalHeader(zip, entry);
  // The entry is listed with a zero checksum and size, which EndZipEntry fills in.
  Listed(zip, zip.entries.Push(entry));
  // Both marks are set after the header, so that only the entry's data are counted and summed.
  zip.data_start = SinkPosition(zip.sink);
  BeginChecksum(zip.sink);
}

void EndZipEntry(ZipWriter& zip) {
  // The checksum and size are taken before the descriptor is put, or its own bytes would be
  // counted as data.
  const uint32_t crc = EndChecksum(zip.sink);
  const uint64_t size = SinkPosition(zip.sink) - zip.data_start;
  if (size > kMostZipBytes) zip.too_large = true;
  Put32(zip.sink, kDataDescriptor);
  Put32(zip.sink, crc);
  Put32(zip.sink, static_cast<uint32_t>(size));
  Put32(zip.sink, static_cast<uint32_t>(size));
  // After a failed push, the last entry in the list may not be the open one.
  if (zip.no_memory) return;
  ZipEntry& entry = zip.entries.Back();
  entry.crc = crc;
  entry.size = static_cast<uint32_t>(size);
}

namespace {

void PutCentralHeader(ZipWriter& zip, const ZipEntry& entry) {
  const bool far = entry.offset > kMostZipBytes;
  Put32(zip.sink, kCentralHeader);
  Put16(zip.sink, far ? kZip64Version : kVersion);  // made by: MS-DOS attributes
  PutCommon(zip.sink, entry, false);
  Put16(zip.sink, 0);  // no comment
  Put16(zip.sink, 0);  // disk 0
  Put16(zip.sink, 0);  // internal attributes
  Put32(zip.sink, 0);  // external attributes
  Put32(zip.sink, Field32(entry.offset));
  Put(zip.sink, entry.name, entry.name_length);
  if (!far) return;
  Put16(zip.sink, kZip64Extra);
  Put16(zip.sink, 8);
  Put64(zip.sink, entry.offset);
}

// The 64-bit end of the directory and where it is, before the plain end.
void PutZip64End(ZipWriter& zip, uint64_t count, uint64_t directory, uint64_t directory_size) {
  const uint64_t record = Offset(zip);
  Put32(zip.sink, kZip64EndOfDirectory);
  Put64(zip.sink, 44);  // the record's size after this field
  Put16(zip.sink, kZip64Version);
  Put16(zip.sink, kZip64Version);
  Put32(zip.sink, 0);  // this disk
  Put32(zip.sink, 0);  // the directory's disk
  Put64(zip.sink, count);
  Put64(zip.sink, count);
  Put64(zip.sink, directory_size);
  Put64(zip.sink, directory);
  Put32(zip.sink, kZip64Locator);
  Put32(zip.sink, 0);  // the record's disk
  Put64(zip.sink, record);
  Put32(zip.sink, 1);  // one disk in all
}

}  // namespace

bool FinishZip(ZipWriter& zip) {
  const uint64_t directory = Offset(zip);
  for (const ZipEntry& entry : zip.entries) PutCentralHeader(zip, entry);
  const uint64_t directory_size = Offset(zip) - directory;
  const uint64_t count = zip.entries.Size();
  const bool zip64 = count > kMostEntries || directory > kMostZipBytes ||
                     directory_size > kMostZipBytes || Offset(zip) > kMostZipBytes;
  if (zip64) PutZip64End(zip, count, directory, directory_size);
  const uint32_t count16 = count > kMostEntries ? 0xFFFF : static_cast<uint32_t>(count);
  Put32(zip.sink, kEndOfDirectory);
  Put16(zip.sink, 0);
  Put16(zip.sink, 0);
  Put16(zip.sink, count16);
  Put16(zip.sink, count16);
  Put32(zip.sink, Field32(directory_size));
  Put32(zip.sink, Field32(directory));
  Put16(zip.sink, 0);  // no comment
  return !zip.too_large && !zip.no_memory;
}
