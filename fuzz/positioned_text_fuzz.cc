// The positioned-text reader on any pages: the fuzzer's bytes are words,
// each with its page, box, size and text (any bytes, broken UTF-8 too),
// laid out as the layout step would write them. The laid text keeps the
// form the steps after it rely on, and its record names its own lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "readers/positioned_text.h"
#include "text/cleaned_text.h"

namespace {

// Each word takes eight header bytes, read as h[0] to h[7] below, and then its own text bytes.
constexpr std::size_t kWordHeader = 8;

// The first byte sets the page count, 1 to 6, and each word picks its page by remainder: with
// data[0] = 7 there are 2 pages, and h[0] = 5 puts the word on index 1. Fewer than eight bytes
// left at the end make no word.
PlacedBook BookOf(const uint8_t* data, std::size_t size) {
  PlacedBook book;
  if (size == 0) return book;
  book.pages.resize(1 + data[0] % 6);
  for (PlacedPage& page : book.pages) {
    page.width = 300;
    page.height = 400;
  }
  for (std::size_t at = 1; at + kWordHeader <= size;) {
    const uint8_t* h = data + at;
    PlacedPage& page = book.pages[h[0] % book.pages.size()];
    PlacedWord w;
    // The ranges reach past the page on purpose of the test: left goes up to 306 on a width of
    // 300, top up to 408 on a height of 400, and width, height and size may be zero.
    w.left = static_cast<float>(h[1]) * 1.2f;
    w.right = w.left + static_cast<float>(h[2] % 64);
    w.top = static_cast<float>(h[3]) * 1.6f;
    w.bottom = w.top + static_cast<float>(h[4] % 24);
    w.size = static_cast<float>(h[5] % 20);
    w.space_after = (h[6] & 1) != 0;
    const std::size_t length = h[7] % 12;
    at += kWordHeader;
    // The last word may claim more text than the input still has, so it is cut to the rest; the
    // loop's condition keeps `at` within `size`, so the subtraction cannot wrap.
    const std::size_t taken = length < size - at ? length : size - at;
    AddPlacedWord(page, w, reinterpret_cast<const char*>(data + at), taken);
    at += taken;
  }
  return book;
}

// The final line feed opens no further line: "a\n\nb\n" gives "a", "" and "b", so an entry's line
// number indexes the result directly.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

void RequireLaidForm(const LaidBook& laid) {
  for (const char c : laid.text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would fail
    // as control bytes.
    Require(static_cast<uint8_t>(c) >= 0x20 || c == '\n', "no control byte but the line feed");
  }
  Require(laid.text.empty() || laid.text.back() == '\n', "the laid text ends its last line");
  const std::vector<std::string> lines = LinesOf(laid.text);
  int64_t previous = -1;
  for (const LaidEntry& entry : laid.entries) {
    Require(entry.line > previous, "the entries name lines in order, one each");
    Require(entry.line < static_cast<int64_t>(lines.size()), "an entry names a line of the text");
    previous = entry.line;
    const std::string& line = lines[static_cast<std::size_t>(entry.line)];
    if (entry.role == LineRole::kFootnoteRule) {
      Require(line == std::string(kFootnoteRuleLength, static_cast<char>(kFootnoteRuleByte)),
              "a footnote rule is the rule's line");
    } else {
      Require(entry.role == LineRole::kFootnote, "the reader records notes and rules alone");
      // The length is checked before the byte after the mark is read: "1 Note" passes with a mark
      // length of 1.
      Require(entry.mark_length > 0 && entry.mark_length < line.size() &&
                  line[entry.mark_length] == ' ',
              "a note opens with its mark and a blank");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const PlacedBook book = BookOf(data, size);
  LaidBook laid;
  LayPlacedBook(book, laid);
  RequireLaidForm(laid);
  WorkingTexts texts;
  Require(LaidBookToTexts(laid, texts), "the laid book fits in memory");
  const std::string out = SourceString(texts);
  for (const char c : out) Require(c != '\r' && c != '\0', "no carriage return or NUL after it");
  Require(out.empty() || out.back() == '\n', "the text ends its last line");
  Require(texts.Record.count == laid.entries.size(), "the record holds every entry");
  return 0;
}
