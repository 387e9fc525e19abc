#include "passes/binary_formats.h"

#include <cstring>
#include <string_view>

namespace {

// How much of the file the tests read: enough for any text to show its
// kind, and a fixed cost on a big file.
constexpr int64_t kLookedAt = 64 * 1024;

// A file shorter than this is text unless its signature says otherwise: a
// few control bytes in a note of a few lines are no sign of binary data.
constexpr int64_t kShortestCounted = 512;

// More control bytes than one in this many is no text: a text file holds
// none but a stray one (a Ctrl-Z at the end of an old DOS file, a NUL or
// an escape byte from a bad copy).
constexpr int64_t kControlShare = 100;

// The share of pairs of a UTF-16 text with a NUL in its high byte's place:
// the blanks alone of a Russian text are one character in seven.
constexpr int64_t kUtf16NulShare = 10;
// And the most of those with one in the low byte's place.
constexpr int64_t kUtf16StrayNulShare = 100;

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

}  // namespace

Utf16Order Utf16ByNulPattern(const uint8_t* bytes, int64_t length) {
  const int64_t pairs = (length < kLookedAt ? length : kLookedAt) / 2;
  int64_t nul_first = 0;
  int64_t nul_second = 0;
  for (int64_t i = 0; i < pairs; ++i) {
    nul_first += bytes[2 * i] == 0;
    nul_second += bytes[2 * i + 1] == 0;
  }
  if (pairs == 0) return Utf16Order::kNone;
  const auto holds = [pairs](int64_t many, int64_t few) {
    return many * kUtf16NulShare >= pairs && few * kUtf16StrayNulShare <= pairs;
  };
  if (holds(nul_second, nul_first)) return Utf16Order::kLittleEndian;
  if (holds(nul_first, nul_second)) return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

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
  if (length < kShortestCounted) return BinaryFormat::kText;
  const bool marked_utf16 = HasAt(bytes, length, 0, "\xFF\xFE") || HasAt(bytes, length, 0, "\xFE\xFF");
  if (marked_utf16 || Utf16ByNulPattern(bytes, length) != Utf16Order::kNone) {
    return BinaryFormat::kText;
  }
  const int64_t looked_at = length < kLookedAt ? length : kLookedAt;
  int64_t controls = 0;
  for (int64_t i = 0; i < looked_at; ++i) controls += IsControlByte(bytes[i]);
  return controls * kControlShare > looked_at ? BinaryFormat::kBinaryData : BinaryFormat::kText;
}
