#include "passes/input/binary_formats.h"

#include <cstring>
#include <string_view>

#include "passes/input/encoding_detection.h"

namespace {

// How much of the file the tests read: enough for any text to show its
// kind, and a fixed cost on a big file.
constexpr int64_t kLookedAt = 64 * 1024;

// A file shorter than this is judged by a share of its own: a few control
// bytes in a note of a few lines are no sign of binary data, but a note of
// more control bytes than others is no text.
constexpr int64_t kShortestCounted = 512;

// More control bytes than one in this many is no text: a text file holds
// none but a stray one (a Ctrl-Z at the end of an old DOS file, a NUL or
// an escape byte from a bad copy).
constexpr int64_t kControlShare = 100;


// The characters a book in UTF-16 is made of: Latin, Greek and Cyrillic
// letters, digits, blanks and punctuation, and the signs around them (the
// dashes, the quotes, №). A text holds next to nothing else; random bytes
// fall in these ranges about one pair in fifty.
struct UnitRange {
  uint16_t first;
  uint16_t last;
};
constexpr UnitRange kTextUnits[] = {
    {0x0009, 0x000D}, {0x0020, 0x007E}, {0x00A0, 0x024F}, {0x0370, 0x052F},
    {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x218F}, {0xFEFF, 0xFEFF},
};

struct Signature {
  int64_t at;
  std::string_view bytes;
  BinaryFormat format;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {0, "\x1F\x8B"sv, BinaryFormat::kGzip},
    {0, "BZh"sv, BinaryFormat::kBzip2},
    {0, "\xFD" "7zXZ\x00"sv, BinaryFormat::kXz},
    {0, "7z\xBC\xAF\x27\x1C"sv, BinaryFormat::kSevenZip},
    {0, "Rar!\x1A\x07"sv, BinaryFormat::kRar},
    {0, "PK\x03\x04"sv, BinaryFormat::kZip},
    {0, "PK\x05\x06"sv, BinaryFormat::kZip},  // an empty archive
    {0, "PK\x07\x08"sv, BinaryFormat::kZip},  // one in parts
    {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, BinaryFormat::kOfficeBinary},
    {0, "%PDF-"sv, BinaryFormat::kPdf},
    {0, "AT&TFORM"sv, BinaryFormat::kDjvu},
    {0, "\x89PNG\r\n\x1A\n"sv, BinaryFormat::kPng},
    {0, "\xFF\xD8\xFF"sv, BinaryFormat::kJpeg},
    {0, "GIF87a"sv, BinaryFormat::kGif},
    {0, "GIF89a"sv, BinaryFormat::kGif},
    {0, "II*\x00"sv, BinaryFormat::kTiff},
    {0, "MM\x00*"sv, BinaryFormat::kTiff},
    {8, "WEBP"sv, BinaryFormat::kWebp},  // after "RIFF" and a size
};

bool HasAt(const uint8_t* bytes, int64_t length, int64_t at, std::string_view what) {
  return at + static_cast<int64_t>(what.size()) <= length &&
         std::memcmp(bytes + at, what.data(), what.size()) == 0;
}

uint32_t Little32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// What a zip holds, told by its first file: its name, and for EPUB and
// OpenDocument the type written as that file's content, uncompressed.
BinaryFormat ZippedFormat(const uint8_t* bytes, int64_t length) {
  constexpr int64_t kNameAt = 30;  // after the first local file header
  if (length < kNameAt) return BinaryFormat::kZip;
  const int64_t name_length = bytes[26] | bytes[27] << 8;
  const int64_t extra_length = bytes[28] | bytes[29] << 8;
  if (kNameAt + name_length > length) return BinaryFormat::kZip;
  const std::string_view name(reinterpret_cast<const char*>(bytes + kNameAt),
                              static_cast<std::size_t>(name_length));
  const int64_t content = kNameAt + name_length + extra_length;
  if (name == "mimetype") {
    if (HasAt(bytes, length, content, "application/epub+zip")) return BinaryFormat::kEpub;
    if (HasAt(bytes, length, content, "application/vnd.oasis.opendocument")) {
      return BinaryFormat::kOpenDocument;
    }
  }
  if (name == "[Content_Types].xml" || name.substr(0, 6) == "_rels/" ||
      name.substr(0, 5) == "word/") {
    return BinaryFormat::kOfficeXml;
  }
  if (name.size() > 4 && name.substr(name.size() - 4) == ".fb2") return BinaryFormat::kZippedFb2;
  return BinaryFormat::kZip;
}

bool IsControlByte(uint8_t b) {
  return b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r';
}

bool IsTextUnit(uint16_t unit) {
  for (const UnitRange& range : kTextUnits) {
    if (unit >= range.first && unit <= range.last) return true;
  }
  return false;
}

// A file with UTF-16's byte-order mark whose pairs, in the first 64 KB, are
// mostly none of a book's characters: random bytes that begin as a mark.
bool MarkedUtf16IsNoText(const uint8_t* bytes, int64_t length, bool big_endian) {
  const int64_t end = length < kLookedAt ? length : kLookedAt;
  int64_t pairs = 0;
  int64_t text = 0;
  for (int64_t i = 2; i + 1 < end; i += 2) {
    const uint16_t unit = big_endian ? bytes[i] << 8 | bytes[i + 1] : bytes[i + 1] << 8 | bytes[i];
    ++pairs;
    text += IsTextUnit(unit);
  }
  return text * 2 < pairs;
}

int64_t CountControlBytes(const uint8_t* bytes, int64_t length) {
  int64_t controls = 0;
  for (int64_t i = 0; i < length; ++i) controls += IsControlByte(bytes[i]);
  return controls;
}

}  // namespace

BinaryFormat RecognizeBinaryFormat(const uint8_t* bytes, int64_t length) {
  for (const Signature& signature : kSignatures) {
    if (!HasAt(bytes, length, signature.at, signature.bytes)) continue;
    if (signature.format == BinaryFormat::kWebp && !HasAt(bytes, length, 0, "RIFF")) continue;
    return signature.format == BinaryFormat::kZip ? ZippedFormat(bytes, length)
                                                  : signature.format;
  }
  // "BM" begins many a line; a bitmap's header also holds its own size.
  if (HasAt(bytes, length, 0, "BM") && length >= 6 && Little32(bytes + 2) == length) {
    return BinaryFormat::kBmp;
  }
  const bool little_endian_mark = HasAt(bytes, length, 0, "\xFF\xFE");
  if (little_endian_mark || HasAt(bytes, length, 0, "\xFE\xFF")) {
    return MarkedUtf16IsNoText(bytes, length, !little_endian_mark) ? BinaryFormat::kBinaryData
                                                                   : BinaryFormat::kText;
  }
  if (Utf16ByNulPattern(bytes, length) != TextEncoding::kUndecided) return BinaryFormat::kText;
  if (length < kShortestCounted) {
    return CountControlBytes(bytes, length) * 2 > length ? BinaryFormat::kBinaryData
                                                         : BinaryFormat::kText;
  }
  const int64_t looked_at = length < kLookedAt ? length : kLookedAt;
  const int64_t controls = CountControlBytes(bytes, looked_at);
  return controls * kControlShare > looked_at ? BinaryFormat::kBinaryData : BinaryFormat::kText;
}
