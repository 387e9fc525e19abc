// A zip archive of stored entries, as an EPUB is packed, written as it is
// made: no entry is compressed, which the format allows, so a book is
// written at the speed of a copy. Each entry's checksum and size follow its
// data (a data descriptor), so nothing of an entry is held to be counted
// first; the central directory at the end has them too. The checksums are
// zlib's. An archive of more than 65535 entries, or one whose directory or
// an entry's header lies past 4 GB, gets the 64-bit records where they are
// needed (Zip64) and only there: a smaller archive is a plain zip.
#ifndef VERNA_EBOOK_ZIP_CONTAINER_H_
#define VERNA_EBOOK_ZIP_CONTAINER_H_

#include <cstddef>
#include <cstdint>

#include "ebook/book_list.h"
#include "ebook/byte_sink.h"

struct ZipEntry {
  char name[48];
  uint16_t name_length = 0;
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint32_t size = 0;
  uint64_t offset = 0;
};

struct ZipWriter {
  explicit ZipWriter(ByteSink& out) : sink(out) {}
  ByteSink& sink;
  uint64_t start = 0;  // where in the sink the archive begins
  uint64_t data_start = 0;  // where the open entry's data begins
  BookList<ZipEntry> entries;
  bool too_large = false;  // an entry of more than 4 GB, which no stored entry here holds
  bool no_memory = false;
};

// An entry whose data are given whole: its header says its checksum and
// size, as the first entry of an EPUB must.
void AddWholeZipEntry(ZipWriter& zip, const char* name, const char* data, std::size_t length);

// An entry whose data are put in the sink between the two calls.
void BeginZipEntry(ZipWriter& zip, const char* name);
void EndZipEntry(ZipWriter& zip);

// Puts the central directory. False when an entry outgrew 4 GB, or memory
// ran short.
bool FinishZip(ZipWriter& zip);

#endif  // VERNA_EBOOK_ZIP_CONTAINER_H_
