/*
 * Turns a small tagged book with parts, chapters and a footnote into an EPUB held in a string and
 * checks it from the outside in. The archive is first taken apart by the small ZIP reader here,
 * which reports faults as test failures, then its entries are searched for exact pieces of markup,
 * and last the XML ones go through xmllint where it is installed. The first entry is checked on
 * the raw bytes, because the map that receives the entries sorts them by name and loses their
 * order.
 */
#include "ebook/epub_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace {

constexpr char kXmllint[] = "/usr/bin/xmllint";

bool Collect(void* context, const uint8_t* bytes, std::size_t length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), length);
  return true;
}

// Little-endian, as ZIP stores its numbers: the bytes 50 4B give 0x4B50. There is no range check,
// so the caller must know that at + 1 lies inside the string.
uint32_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}
uint32_t Read32(const std::string& bytes, std::size_t at) {
  return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// The archive's entries in their order, read through its central directory
// as a reader does, each checked against its local header and, where the
// sizes follow the data, its data descriptor; a fault fails the test.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> entries;
  EXPECT_GE(zip.size(), 22u);
  // ASSERT works only in a function returning void, so the short case is reported above and left
  // by hand here; without the return, size - 22 would wrap round to a huge offset.
  if (zip.size() < 22) return entries;
  // The end record is 22 bytes when it carries no comment, so it is looked for only at the very
  // end: an archive with a comment or trailing bytes fails the signature check.
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(Read32(zip, end), 0x06054b50u);
  const uint32_t count = Read16(zip, end + 10);
  std::size_t at = Read32(zip, end + 16);
  // The directory must end exactly where the end record begins, with no gap or overlap.
  EXPECT_EQ(at + Read32(zip, end + 12), end);
  // The bound stops a walk through a damaged directory; the entries then come out fewer than
  // count, which the last check reports.
  for (uint32_t i = 0; i < count && at + 46 <= zip.size(); ++i) {
    EXPECT_EQ(Read32(zip, at), 0x02014b50u);
    EXPECT_EQ(Read16(zip, at + 10), 0u) << "stored";
    const uint32_t flags = Read16(zip, at + 8);
    const uint32_t crc = Read32(zip, at + 16);
    const uint32_t size = Read32(zip, at + 20);
    // Stored data is not compressed, so both sizes must agree, and the content can later be cut
    // out as it stands.
    EXPECT_EQ(Read32(zip, at + 24), size);
    const uint32_t name_length = Read16(zip, at + 28);
    const uint32_t local = Read32(zip, at + 42);
    const std::string name = zip.substr(at + 46, name_length);
    EXPECT_EQ(Read32(zip, local), 0x04034b50u);
    EXPECT_EQ(Read16(zip, local + 6), flags) << name;
    EXPECT_EQ(zip.substr(local + 30, Read16(zip, local + 26)), name);
    // The extra field's length comes from the local header, since it may differ from the one in
    // the directory.
    const std::size_t data = local + 30 + name_length + Read16(zip, local + 28);
    // Bit 3 of the flags says that the checksum and sizes follow the data, so they are compared
    // there and not in the local header.
    if ((flags & 8) != 0) {
      EXPECT_EQ(Read32(zip, data + size), 0x08074b50u) << name;
      EXPECT_EQ(Read32(zip, data + size + 4), crc) << name;
      EXPECT_EQ(Read32(zip, data + size + 8), size) << name;
    } else {
      EXPECT_EQ(Read32(zip, local + 14), crc) << name;
      EXPECT_EQ(Read32(zip, local + 18), size) << name;
    }
    const std::string content = zip.substr(data, size);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                    static_cast<uInt>(content.size())),
              crc)
        << name;
    entries.emplace_back(name, content);
    // A directory record is 46 fixed bytes, then name, extra field and comment; leaving one out
    // would put the next signature check at a wrong place.
    at += 46 + name_length + Read16(zip, at + 30) + Read16(zip, at + 32);
  }
  EXPECT_EQ(entries.size(), count);
  return entries;
}

TEST(EpubWriterTest, ZipOfAFileASectionWithTheirNavigation) {
  std::string cp866;
  BookRecord record;
  MakeRecordedText(
      "Иван Иванов\nКнига <первая>\n\n\n@p0 Часть первая\n\n\n@c1 Глава 1\nТекст & слово*.\n"
      "@_ ______________\n@* * Сноска.\n\n\n\n@c1 Глава 2\nТекст.\n\n\n@p0 Часть вторая\n\n\n"
      "@c1 Глава 1\nЕще.\n",
      &cp866, &record);
  BookModel model;
  // The name "book" is not what the title check below expects: the text's own heading lines supply
  // author and title.
  ASSERT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(),
                            &record, "book", &model));
  std::string epub;
  {
    ByteSink sink(Collect, &epub);
    // Bytes already in the sink show that the archive counts its offsets from its own start: once
    // these four are erased, an offset counted from the sink's start would be 4 too high and fail
    // in ReadZip.
    Put(sink, "kept");
    ASSERT_TRUE(WriteEpub(model, "2024-05-06T07:08:09Z", sink));
    FlushSink(sink);
  }
  ASSERT_EQ(epub.substr(0, 4), "kept");
  epub.erase(0, 4);
  // A reader knows the format by the first entry's name and bytes at 30,
  // its sizes in its header.
  EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
  EXPECT_EQ(Read16(epub, 6), 0u);

  std::map<std::string, std::string> files;
  for (const auto& entry : ReadZip(epub)) files[entry.first] = entry.second;
  const char* const names[] = {"mimetype", "META-INF/container.xml", "OEBPS/content.opf",
                               "OEBPS/nav.xhtml", "OEBPS/toc.ncx", "OEBPS/title.xhtml",
                               "OEBPS/s1.xhtml", "OEBPS/s5.xhtml", "OEBPS/notes.xhtml",
                               "OEBPS/style.css"};
  for (const char* name : names) EXPECT_EQ(files.count(name), 1u) << name;
  // Two parts and three chapters, numbered in reading order, make s1 to s5, so a sixth file would
  // be a section too many.
  EXPECT_EQ(files.count("OEBPS/s6.xhtml"), 0u);

  // Every section listed, parts holding their chapters.
  const std::string& nav = files["OEBPS/nav.xhtml"];
  const std::string list =
      "<ol>\n<li><a href=\"s1.xhtml\">Часть первая</a><ol>\n"
      "<li><a href=\"s2.xhtml\">Глава 1</a></li>\n<li><a href=\"s3.xhtml\">Глава 2</a></li>\n"
      "</ol></li>\n<li><a href=\"s4.xhtml\">Часть вторая</a><ol>\n"
      "<li><a href=\"s5.xhtml\">Глава 1</a></li>\n</ol>\n</li>\n</ol>\n";
  EXPECT_NE(nav.find(list), std::string::npos) << nav;
  const std::string& ncx = files["OEBPS/toc.ncx"];
  // The p5 point opens before p4 is closed, which shows the chapter nested in its part.
  EXPECT_NE(ncx.find("<navPoint id=\"p4\" playOrder=\"4\"><navLabel><text>Часть вторая</text>"
                     "</navLabel><content src=\"s4.xhtml\"/>\n<navPoint id=\"p5\""),
            std::string::npos)
      << ncx;
  const std::string& opf = files["OEBPS/content.opf"];
  for (const char* piece : {"<dc:title>Книга &lt;первая&gt;</dc:title>",
                            "<dc:language>ru</dc:language>", "<dc:creator>Иван Иванов</dc:creator>",
                            "<dc:identifier id=\"book-id\">urn:uuid:",
                            "<meta property=\"dcterms:modified\">2024-05-06T07:08:09Z</meta>",
                            "<itemref idref=\"s5\"/>\n<itemref idref=\"notes\"/>"}) {
    EXPECT_NE(opf.find(piece), std::string::npos) << piece;
  }
  EXPECT_NE(files["OEBPS/s2.xhtml"].find(
                "<h2>Глава 1</h2>\n<p>Текст &amp; слово<a epub:type=\"noteref\" "
                "href=\"notes.xhtml#n1\">*</a>.</p>"),
            std::string::npos)
      << files["OEBPS/s2.xhtml"];
  EXPECT_NE(files["OEBPS/notes.xhtml"].find("<aside epub:type=\"endnote\" id=\"n1\">"),
            std::string::npos);

  // Comes last so that the checks above run on machines without xmllint too.
  if (!std::ifstream(kXmllint).good()) GTEST_SKIP() << "no xmllint to read it";
  const std::string folder = MakeTempFolder();
  for (const auto& file : files) {
    if (file.first == "mimetype" || file.first == "OEBPS/style.css") continue;
    // One file name serves each entry in turn, so the failure message adds the entry's own name.
    WriteFileBytes(folder + "/file.xml", file.second);
    const ChildResult lint = RunProgram(kXmllint, {"--noout", "file.xml"}, folder);
    EXPECT_EQ(lint.exit_status, 0) << file.first << lint.output;
  }
}

}  // namespace
