/*
 * Turns spans of the model's text into XML in the sink for the e-book writers. Blocks, lines,
 * notes and titles taken from the text all go through PutText, which keeps its place among the
 * typographic changes in the model itself, so going through the text forwards is cheapest.
 * PutBlockText keeps a second place, among the note links, in a counter the caller owns.
 */
#include "ebook/book_render.h"

#include <cstring>

// The runs between the bytes in forms of their own as the table has them.
void PutText(ByteSink& sink, const BookModel& model, std::size_t offset, std::size_t length) {
  const std::size_t end = offset + length;
  std::size_t done = offset;
  // The kept place serves when the change before it lies before `offset` and its own does not:
  // with changes at 5 and 20, place 1 serves offsets 6 to 20. Otherwise it is looked up afresh, so
  // calls may come in any order.
  std::size_t c = model.next_form;
  const bool in_order = c <= model.form_count && (c == 0 || model.forms[c - 1].offset < offset) &&
                        (c == model.form_count || model.forms[c].offset >= offset);
  if (!in_order) c = FirstChangeFrom(model.forms, model.form_count, offset);
  for (; c < model.form_count && model.forms[c].offset < end; ++c) {
    const FormChange& change = model.forms[c];
    PutCp866(sink, model.text + done, change.offset - done);
    PutTypeForm(sink, change.form, model.text[change.offset]);
    done = change.offset + 1;
  }
  PutCp866(sink, model.text + done, end - done);
  model.next_form = c;
}

// The links must be sorted by block, then by offset, and blocks asked for in rising order with one
// counter, since it never steps back.
void PutBlockText(ByteSink& sink, const BookModel& model, std::size_t b, std::size_t* next_link,
                  const char* link_open, const char* link_open_end, const char* link_close) {
  const BookBlock& block = model.blocks[b];
  const std::size_t base = block.text.offset;
  std::size_t done = 0;
  // Links of blocks in no section are passed over.
  while (*next_link < model.links.Size() && model.links[*next_link].block < b) ++*next_link;
  while (*next_link < model.links.Size() && model.links[*next_link].block == b) {
    const NoteLink& link = model.links[(*next_link)++];
    // A place linked twice is linked once.
    if (link.offset < done) continue;
    PutText(sink, model, base + done, link.offset - done);
    Put(sink, link_open);
    PutNumber(sink, link.note + 1);
    Put(sink, link_open_end);
    PutText(sink, model, base + link.offset, link.length);
    Put(sink, link_close);
    done = link.offset + link.length;
  }
  PutText(sink, model, base + done, block.text.length - done);
}

void PutLines(ByteSink& sink, const BookModel& model, const TextSpan& span, const char* open,
              const char* close) {
  const uint8_t* text = SpanBytes(model, span);
  std::size_t start = 0;
  while (start < span.length) {
    const auto* feed = static_cast<const uint8_t*>(std::memchr(text + start, '\n', span.length - start));
    const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - text) : span.length;
    // "ab  ", an empty line and "cd" give two elements, "ab" and "cd": a line trimmed to nothing
    // puts no tags.
    std::size_t trimmed = end;
    while (trimmed > start && text[trimmed - 1] == ' ') --trimmed;
    if (trimmed > start) {
      Put(sink, open);
      PutText(sink, model, span.offset + start, trimmed - start);
      Put(sink, close);
    }
    start = end + 1;
  }
}

void PutNote(ByteSink& sink, const BookModel& model, std::size_t n, const NoteTags& tags) {
  const BookNote& note = model.notes[n];
  Put(sink, tags.open);
  // The same number PutBlockText puts in the link, so the two can be joined as address and id.
  PutNumber(sink, n + 1);
  Put(sink, tags.before_mark);
  if (note.mark.length > 0) {
    PutSpan(sink, model, note.mark);
  } else {
    PutNumber(sink, n + 1);
  }
  Put(sink, tags.after_mark);
  PutLines(sink, model, note.body, "<p>", "</p>\n");
  if (note.body.length == 0) Put(sink, tags.empty);
  Put(sink, tags.close);
}

void PutBookTitle(ByteSink& sink, const BookModel& model) {
  if (model.title.length > 0) {
    PutSpan(sink, model, model.title);
  } else {
    PutUtf8Name(sink, model.file_title);
  }
}

uint64_t BookHash(const BookModel& model) {
  // FNV-1a over 64 bits: each byte is xored in before the multiplication.
  uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](uint8_t b) { hash = (hash ^ b) * 1099511628211ull; };
  // The text's length and its start tell books apart well enough, and a
  // whole book's hash would cost a run a tenth of its time.
  for (uint64_t length = model.text_length; length > 0; length >>= 8) add(length & 0xFF);
  const std::size_t start = model.text_length < (1u << 16) ? model.text_length : (1u << 16);
  for (std::size_t i = 0; i < start; ++i) add(model.text[i]);
  for (const char c : model.file_title) add(static_cast<uint8_t>(c));
  return hash;
}

bool IsMostlyVerse(const BookModel& model) {
  std::size_t verse = 0;
  for (const BookBlock& block : model.blocks) verse += block.kind == BlockKind::kVerse ? 1 : 0;
  // Exactly half is not enough: 5 blocks of 10 give false, 6 give true, and an empty book gives
  // false.
  return verse * 2 > model.blocks.Size();
}
