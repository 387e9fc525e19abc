// A whole file's turn on any bytes to both e-books: the steps with the
// layout's record of kept lines, the model, the FB2 and the EPUB. The model
// points only inside the cleaned text, its links lie inside their blocks in
// order, the FB2 is UTF-8 with no control byte but the line feed, and the
// EPUB's archive ends in its end record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ebook/book_model.h"
#include "ebook/byte_sink.h"
#include "ebook/epub_writer.h"
#include "ebook/fb2_writer.h"
#include "fuzz/fuzz_support.h"
#include "passes/clean_book.h"
#include "text/cleaned_text.h"

namespace {

bool Collect(void* context, const uint8_t* bytes, std::size_t length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), length);
  return true;
}

void RequireXmlText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    Require(b >= 0x20 || b == '\n', "no control byte but the line feed");
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    Require(b < 0x80 || b >= 0xC2, "a lead byte starts each character");
    Require(i + length <= text.size(), "no character is cut");
    for (std::size_t k = 1; k < length; ++k) {
      Require((static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80, "follow bytes follow");
    }
    i += length;
  }
}

uint32_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

}  // namespace

// The record names lines of the cleaned text, in their order, and what it
// says of each holds there: a heading is a line with text, a footnote rule
// is the rule.
void RequireRecordFitsText(const WorkingTexts& texts) {
  std::vector<std::size_t> starts{0};
  for (int64_t i = 0; i < texts.SourceLength; ++i) {
    if (texts.SourceText[i] == '\n') starts.push_back(static_cast<std::size_t>(i) + 1);
  }
  const BookRecord& record = texts.Record;
  for (std::size_t e = 0; e < record.count; ++e) {
    const LineRecord& entry = record.entries[e];
    Require(entry.line >= 0 && static_cast<std::size_t>(entry.line) + 1 < starts.size(),
            "each entry names a line of the text");
    Require(e == 0 || record.entries[e - 1].line <= entry.line, "entries in the order of lines");
    const std::size_t start = starts[static_cast<std::size_t>(entry.line)];
    const std::size_t end = starts[static_cast<std::size_t>(entry.line) + 1] - 1;
    Require(end > start, "an entry names a line with text");
    if (entry.role == LineRole::kFootnoteRule) {
      Require(end - start == kFootnoteRuleLength &&
                  std::all_of(texts.SourceText + start, texts.SourceText + end,
                              [](uint8_t b) { return b == kFootnoteRuleByte; }),
              "a footnote rule is the rule");
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // the driver passes an empty file over
  WorkingTexts texts;
  LoadSource(texts, AsString(data, size));
  TurnAboutAsker asker;
  BookHelpers helpers;
  helpers.asker = &asker;
  Require(CleanBook(texts, helpers), "the texts grow as the steps need");

  const auto length = static_cast<std::size_t>(texts.SourceLength);
  RequireRecordFitsText(texts);
  BookModel model;
  Require(MakeBookModel(texts.SourceText, length, &texts.Record, "book", &model),
          "the model is made");
  const auto inside = [&](const TextSpan& span) {
    return span.offset <= length && span.length <= length - span.offset;
  };
  Require(inside(model.title) && inside(model.author), "the title lies in the text");
  for (const BookBlock& block : model.blocks) Require(inside(block.text), "blocks lie in the text");
  for (const BookSection& section : model.sections) {
    Require(inside(section.title), "titles lie in the text");
    Require(section.first_block <= section.end_block && section.end_block <= model.blocks.Size(),
            "a section's blocks are blocks");
  }
  for (const BookNote& note : model.notes) {
    Require(inside(note.mark) && inside(note.body), "notes lie in the text");
  }
  for (std::size_t i = 0; i < model.links.Size(); ++i) {
    const NoteLink& link = model.links[i];
    Require(link.block < model.blocks.Size() && link.note < model.notes.Size(),
            "a link joins a block and a note");
    Require(link.offset + link.length <= model.blocks[link.block].text.length,
            "a link lies in its block");
    Require(i == 0 || model.links[i - 1].block <= link.block, "links are in order");
  }

  std::string fb2;
  {
    ByteSink sink(Collect, &fb2);
    WriteFb2(model, "2024-05-06", sink);
    FlushSink(sink);
  }
  RequireXmlText(fb2);
  std::string epub;
  {
    ByteSink sink(Collect, &epub);
    Require(WriteEpub(model, "2024-05-06T07:08:09Z", sink), "a small book fits a zip");
    FlushSink(sink);
  }
  Require(epub.size() >= 22 && Read16(epub, epub.size() - 22) == 0x4b50 &&
              Read16(epub, epub.size() - 20) == 0x0605,
          "the archive ends in its end record");
  return 0;
}
