// What is refused as no text: each signature, the zips told apart by their
// first file, the share of control bytes and its edges, and UTF-16 without
// its mark told from a code page's text with stray NULs.
#include "passes/input/binary_formats.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "passes/input/encoding_detection.h"

namespace {

// The string's own size is passed along, so NULs inside the bytes count as data and end nothing.
BinaryFormat Recognize(const std::string& bytes) {
  return RecognizeBinaryFormat(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int64_t>(bytes.size()));
}

// A zip's first local file header, its name and what it stores.
std::string Zip(const std::string& name, const std::string& content) {
  // In a zip's local header the name's length stands at offset 26: these 4 signature bytes and the
  // 22 zeros after them lead exactly there. The zeros also set compression method 0, stored, which
  // is why the content can follow as plain bytes.
  std::string header("PK\x03\x04", 4);
  header += std::string(22, '\0');
  // Only the low byte of the two-byte length carries the size, so a name must stay under 256
  // bytes; "mimetype" gives 8, then 0.
  header += static_cast<char>(name.size());
  header += '\0';
  header += std::string(2, '\0');  // no extra field
  return header + name + content;
}

// Prose of `size` bytes: cp1251 letters, blanks and line ends.
std::string Prose(std::size_t size) {
  // One line is 25 bytes, and its only control bytes are the closing CR and LF.
  const std::string line = "\xCC\xEE\xF0\xE5 \xF8\xF3\xEC\xE8\xF2, \xE2\xE5\xF2\xE5\xF0 \xE2\xE5\xE5\xF2.\r\n";
  std::string text;
  while (text.size() < size) text += line;
  // Cuts to the exact size, even in the middle of a line: 990 bytes come from 40 lines, 1000
  // bytes, less the last 10. The shares in ControlBytes depend on this.
  text.resize(size);
  return text;
}

// Writes each code unit as two bytes and puts no byte order mark in front. U+041C becomes 1C 04 in
// little-endian order and 04 1C in big-endian order.
std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string bytes;
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

TEST(BinaryFormatsTest, Signatures) {
  const std::string tail = " and whatever follows";
  struct {
    std::string start;
    BinaryFormat format;
  } cases[] = {
      {"\x1F\x8B\x08", BinaryFormat::kGzip},
      {"BZh9", BinaryFormat::kBzip2},
      {std::string("\xFD" "7zXZ\0", 6), BinaryFormat::kXz},
      {"7z\xBC\xAF\x27\x1C", BinaryFormat::kSevenZip},
      {"Rar!\x1A\x07", BinaryFormat::kRar},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", BinaryFormat::kOfficeBinary},
      {"%PDF-1.7", BinaryFormat::kPdf},
      {"AT&TFORM", BinaryFormat::kDjvu},
      {"\x89PNG\r\n\x1A\n", BinaryFormat::kPng},
      {"\xFF\xD8\xFF\xE0", BinaryFormat::kJpeg},
      {"GIF89a", BinaryFormat::kGif},
      {std::string("II*\0", 4), BinaryFormat::kTiff},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), BinaryFormat::kWebp},
      {Zip("mimetype", "application/epub+zip"), BinaryFormat::kEpub},
      {Zip("mimetype", "application/vnd.oasis.opendocument.text"), BinaryFormat::kOpenDocument},
      {Zip("[Content_Types].xml", "<?xml"), BinaryFormat::kOfficeXml},
      {Zip("book.fb2", "<?xml"), BinaryFormat::kZippedFb2},
      {Zip("notes.txt", "text"), BinaryFormat::kZip},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), BinaryFormat::kZip},
      // Text that only starts like one.
      {"BMW and a bicycle", BinaryFormat::kText},
      {"PK is a name", BinaryFormat::kText},
      {"%PDF without the dash", BinaryFormat::kText},
      {"RIFF but no WEBP", BinaryFormat::kText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(Recognize(c.start + tail), c.format);
    // A signature holds at any size.
    if (c.format != BinaryFormat::kText) {
      EXPECT_EQ(Recognize(c.start + Prose(4096)), c.format);
    }
  }
  std::string bitmap = "BM";
  bitmap += std::string("\x40\0\0\0", 4);
  bitmap += std::string(58, '\0');
  EXPECT_EQ(Recognize(bitmap), BinaryFormat::kBmp);
  bitmap += "x";  // its header's size no longer fits: its NULs make it data
  EXPECT_EQ(Recognize(bitmap), BinaryFormat::kBinaryData);
  EXPECT_EQ(Recognize("BMW and a bicycle, sixty-four bytes of a note about them, here."),
            BinaryFormat::kText);
}

TEST(BinaryFormatsTest, ControlBytes) {
  struct {
    const char* name;
    std::string bytes;
    BinaryFormat format;
  } cases[] = {
      {"prose", Prose(100000), BinaryFormat::kText},
      {"tabs, form feeds and CR LF are text", Prose(2000) + std::string(40, '\t') +
                                                   std::string(40, '\f'), BinaryFormat::kText},
      {"a stray NUL and a Ctrl-Z", Prose(3000) + std::string(1, '\0') + "\x1A", BinaryFormat::kText},
      {"1% of control bytes", Prose(990) + std::string(10, '\x07'), BinaryFormat::kText},
      {"over 1%", Prose(989) + std::string(11, '\x07'), BinaryFormat::kBinaryData},
      {"512 of them", std::string(512, '\x01'), BinaryFormat::kBinaryData},
      // A short file is judged from its first byte on, by a share of its own.
      {"a short file of them", std::string(100, '\x01'), BinaryFormat::kBinaryData},
      {"one NUL", std::string(1, '\0'), BinaryFormat::kBinaryData},
      {"a short note with a few", "Note.\x1A\x07\r\n", BinaryFormat::kText},
      {"a short file half of them", "abcd\x01\x02\x03\x04", BinaryFormat::kText},
      {"a short file just over half", "abc\x01\x02\x03\x04", BinaryFormat::kBinaryData},
      // Only the first 64 KB count.
      {"control bytes past 64 KB", Prose(65536) + std::string(60000, '\x01'), BinaryFormat::kText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Recognize(c.bytes), c.format);
  }
}

// With its mark, UTF-16 is text when its pairs are a book's characters,
// however short; random bytes after a mark are not.
TEST(BinaryFormatsTest, Utf16WithItsMark) {
  std::mt19937 random(16);
  std::string noise;
  for (int i = 0; i < 50000; ++i) noise += static_cast<char>(random() & 0xFF);
  const std::u16string russian = u"«Мороз и солнце», — день чудесный!\r\nЕщё ты дремлешь № 5…\r\n";
  struct {
    const char* name;
    std::string bytes;
    BinaryFormat format;
  } cases[] = {
      {"Russian, little-endian", "\xFF\xFE" + Utf16(russian, false), BinaryFormat::kText},
      {"Russian, big-endian", "\xFE\xFF" + Utf16(russian, true), BinaryFormat::kText},
      {"Latin and Greek", "\xFF\xFE" + Utf16(u"Café, naïve; αβγ.", false), BinaryFormat::kText},
      {"the mark alone", "\xFF\xFE", BinaryFormat::kText},
      {"random bytes after the little-endian mark", "\xFF\xFE" + noise, BinaryFormat::kBinaryData},
      {"random bytes after the big-endian mark", "\xFE\xFF" + noise, BinaryFormat::kBinaryData},
      {"a short file of them", "\xFF\xFE" + noise.substr(0, 40), BinaryFormat::kBinaryData},
      // The mark's bytes read the wrong way round are no text either.
      {"Russian after the other mark", "\xFE\xFF" + Utf16(russian, false),
       BinaryFormat::kBinaryData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Recognize(c.bytes), c.format);
  }
}

TEST(BinaryFormatsTest, Utf16WithoutItsMark) {
  const std::u16string russian = u"Мороз и солнце; день чудесный!\r\nЕщё ты дремлешь, друг прелестный.\r\n";
  std::u16string book;
  while (book.size() < 2000) book += russian;
  const std::u16string latin = u"The quick brown fox.\r\n";
  struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;  // kUndecided: no UTF-16
  } cases[] = {
      {"Russian, little-endian", Utf16(book, false), TextEncoding::kUtf16LittleEndian},
      {"Russian, big-endian", Utf16(book, true), TextEncoding::kUtf16BigEndian},
      {"Latin, little-endian", Utf16(latin, false), TextEncoding::kUtf16LittleEndian},
      {"Russian letters alone, not one NUL", Utf16(u"МорозисолнцеденьчудесныйЕщётыдремлешь", false),
       TextEncoding::kUtf16LittleEndian},
      {"too short to tell", Utf16(u"Да", false), TextEncoding::kUndecided},
      {"cp1251 prose", Prose(4000), TextEncoding::kUndecided},
      {"cp1251 prose with NULs here and there",
       Prose(1000) + std::string(3, '\0') + Prose(1000) + std::string(1, '\0'),
       TextEncoding::kUndecided},
      {"all NULs", std::string(1000, '\0'), TextEncoding::kUndecided},
      {"nothing", "", TextEncoding::kUndecided},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ByNulPattern(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                static_cast<int64_t>(c.bytes.size())),
              c.encoding);
    // UTF-16's NULs and its high bytes of 4 are never binary data.
    if (c.encoding != TextEncoding::kUndecided) {
      EXPECT_EQ(Recognize(c.bytes), BinaryFormat::kText);
    }
  }
}

}  // namespace
