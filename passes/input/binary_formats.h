// What is not text: a loaded file is looked at before any step works on it,
// and a compressed file, an archive, a document of a word processor or a
// PDF, a scan's image or plain binary data is refused, so that no run asks
// a hundred questions about garbage and writes it out as a book.
//
// The tests, in order. A file that starts with the signature of a common
// binary format is that format, whatever its size. A file that starts with
// UTF-16's byte-order mark is text when at least half its pairs in the
// first 64 KB are a book's characters (letters, digits, blanks and
// punctuation of the Latin, Greek and Cyrillic scripts), else binary data.
// UTF-16 told by the places of its NULs is text. Else a file of 512 bytes
// or more whose first 64 KB hold more than 1% control bytes (0x00 to 0x1F
// but tab, line feed, carriage return and form feed) is binary data, and a
// shorter one when they are more than half of it; a text with a stray NUL
// is text.
#ifndef VERNA_PASSES_INPUT_BINARY_FORMATS_H_
#define VERNA_PASSES_INPUT_BINARY_FORMATS_H_

#include <cstdint>

enum class BinaryFormat {
  kText,
  kGzip,
  kBzip2,
  kXz,
  kSevenZip,
  kRar,
  kZip,
  kZippedFb2,     // a zip whose first file is a .fb2
  kEpub,          // a zip whose first file names the EPUB type
  kOpenDocument,  // a zip whose first file names an OpenDocument type
  kOfficeXml,     // .docx, .xlsx, .pptx: a zip that starts with its types list
  kOfficeBinary,  // .doc, .xls: the compound file of old Office
  kPdf,
  kDjvu,
  kPng,
  kJpeg,
  kGif,
  kBmp,
  kTiff,
  kWebp,
  kBinaryData,  // no signature, but the control bytes of no text
};

BinaryFormat RecognizeBinaryFormat(const uint8_t* bytes, int64_t length);

#endif  // VERNA_PASSES_INPUT_BINARY_FORMATS_H_
