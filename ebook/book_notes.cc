#include "ebook/book_notes.h"

#include <cstring>

#include "charset/tables.h"

namespace {

// How many blocks after the previous note's place a closing note's mark is
// looked for, and before a footnote: a mark found nowhere costs no more
// than that.
constexpr std::size_t kNoteLookAhead = 2000;
// How many of the last links a new one is checked against for overlap.
constexpr std::size_t kRecentLinks = 64;

void Need(BookModel& model, bool pushed) {
  if (!pushed) model.no_memory = true;
}

const uint8_t* Find(const uint8_t* text, std::size_t length, const uint8_t* mark,
                    std::size_t mark_length, std::size_t from) {
  if (mark_length == 0 || from + mark_length > length) return nullptr;
  // The mark's first byte by memchr, the rest compared where it stands.
  const uint8_t* const last = text + length - mark_length;
  for (const uint8_t* at = text + from; at <= last; ++at) {
    at = static_cast<const uint8_t*>(
        std::memchr(at, mark[0], static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return nullptr;
    if (std::memcmp(at + 1, mark + 1, mark_length - 1) == 0) return at;
  }
  return nullptr;
}

bool Overlaps(const BookModel& model, std::size_t block, std::size_t offset, std::size_t length) {
  // Notes are linked in the order of the text, page by page: a block's
  // links are among the last few.
  const std::size_t first = model.links.Size() > kRecentLinks ? model.links.Size() - kRecentLinks : 0;
  for (std::size_t i = model.links.Size(); i > first; --i) {
    const NoteLink& link = model.links[i - 1];
    if (link.block != block) continue;
    if (offset < link.offset + link.length && link.offset < offset + length) return true;
  }
  return false;
}

void AddLink(BookModel& model, std::size_t block, std::size_t offset, std::size_t length,
             std::size_t note) {
  Need(model, model.links.Push({block, offset, length, note}));
  model.notes[note].linked = true;
}

// Where note `n`'s mark stands in `text` from `from` on, and how long it
// is there; null for nowhere. A number ("32", as a note under a number
// line has it) stands in brackets ("[32]", "{32}"), anywhere; any other mark
// after a word.
const uint8_t* FindMark(const BookModel& model, std::size_t n, const uint8_t* text,
                        std::size_t length, std::size_t from, std::size_t* found_length) {
  const TextSpan mark = model.notes[n].mark;
  const uint8_t* m = SpanBytes(model, mark);
  bool digits = mark.length <= 8;
  for (std::size_t i = 0; i < mark.length && digits; ++i) digits = IsDigit(m[i]);
  if (digits) {
    const uint8_t* first = nullptr;
    for (const char* brackets : {"[]", "{}"}) {
      uint8_t bracketed[10];
      bracketed[0] = static_cast<uint8_t>(brackets[0]);
      std::memcpy(bracketed + 1, m, mark.length);
      bracketed[mark.length + 1] = static_cast<uint8_t>(brackets[1]);
      const uint8_t* at = Find(text, length, bracketed, mark.length + 2, from);
      if (at != nullptr && (first == nullptr || at < first)) first = at;
    }
    *found_length = mark.length + 2;
    return first;
  }
  *found_length = mark.length;
  const uint8_t* at = Find(text, length, m, mark.length, from);
  while (at != nullptr && (at == text || at[-1] == ' ')) {
    at = Find(text, length, m, mark.length, static_cast<std::size_t>(at - text) + 1);
  }
  return at;
}

// A title of digits alone: its number, else -1.
long TitleNumber(const BookModel& model, const TextSpan& title) {
  if (title.length == 0 || title.length > 3) return -1;
  long number = 0;
  const uint8_t* t = SpanBytes(model, title);
  for (std::size_t i = 0; i < title.length; ++i) {
    if (!IsDigit(t[i])) return -1;
    number = number * 10 + (t[i] - '0');
  }
  return number;
}

// Where the number `mark` stands alone after a word before `end_block`,
// as a book set its note's mark ("учитель 1,"), searching back to `floor`.
bool LinkNumberBackward(BookModel& model, std::size_t note, std::size_t floor,
                        std::size_t end_block) {
  const TextSpan mark = model.notes[note].mark;
  const uint8_t* m = SpanBytes(model, mark);
  if (end_block - floor > kNoteLookAhead) floor = end_block - kNoteLookAhead;
  for (std::size_t b = end_block; b > floor; --b) {
    const BookBlock& block = model.blocks[b - 1];
    const uint8_t* text = SpanBytes(model, block.text);
    const std::size_t length = block.text.length;
    for (std::size_t at = length; at-- > 2;) {
      if (at + mark.length > length || std::memcmp(text + at, m, mark.length) != 0) continue;
      const std::size_t end = at + mark.length;
      const bool alone = text[at - 1] == ' ' && !IsDigit(text[at - 2]) && text[at - 2] != ' ' &&
                         (end == length || text[end] == ',' || text[end] == '.' ||
                          text[end] == ' ' || text[end] == ';');
      if (alone && !Overlaps(model, b - 1, at, mark.length)) {
        AddLink(model, b - 1, at, mark.length, note);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// The length of the note mark that opens the line, or 0.
std::size_t NoteMarkLength(const uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  if (n > 0 && b[0] == '*') {
    while (i < n && b[i] == '*') ++i;
    return i <= 4 && i < n ? i : 0;
  }
  const bool bracket = n > 0 && (b[0] == '(' || b[0] == '[');
  if (bracket) ++i;
  const std::size_t digits = i;
  while (i < n && i - digits < 3 && IsDigit(b[i])) ++i;
  if (i == digits || i >= n) return 0;
  const uint8_t close = bracket && b[0] == '[' ? ']' : ')';
  return b[i] == close ? i + 1 : 0;
}

// Links the note to the last free place of its mark after a word, in blocks
// from `floor`; false when there is none.
bool LinkBackward(BookModel& model, std::size_t note, std::size_t floor) {
  const TextSpan mark = model.notes[note].mark;
  const uint8_t* m = SpanBytes(model, mark);
  const std::size_t blocks = model.blocks.Size();
  if (blocks - floor > kNoteLookAhead) floor = blocks - kNoteLookAhead;
  for (std::size_t b = blocks; b > floor; --b) {
    const BookBlock& block = model.blocks[b - 1];
    const uint8_t* text = SpanBytes(model, block.text);
    for (std::size_t at = block.text.length; at-- > 1;) {
      if (at + mark.length > block.text.length || std::memcmp(text + at, m, mark.length) != 0) {
        continue;
      }
      const uint8_t previous = text[at - 1];
      const std::size_t end = at + mark.length;
      const uint8_t next = end < block.text.length ? text[end] : ' ';
      const bool glued = (m[0] == '*' && (previous == '*' || next == '*')) ||
                         (IsDigit(m[0]) && IsDigit(previous));
      if (glued || previous == ' ' || Overlaps(model, b - 1, at, mark.length)) continue;
      AddLink(model, b - 1, at, mark.length, note);
      return true;
    }
  }
  return false;
}

// The notes of a closing section, linked in their order through the text
// before it.
void LinkClosingNotes(BookModel& model, std::size_t first_note, std::size_t end_block) {
  std::size_t block = 0;
  std::size_t offset = 0;
  for (std::size_t n = first_note; n < model.notes.Size(); ++n) {
    if (model.notes[n].mark.length == 0) continue;
    const std::size_t last = end_block - block > kNoteLookAhead ? block + kNoteLookAhead : end_block;
    for (std::size_t b = block; b < last; ++b) {
      const BookBlock& found = model.blocks[b];
      const uint8_t* text = SpanBytes(model, found.text);
      std::size_t from = b == block ? offset : 0;
      std::size_t length = 0;
      const uint8_t* at = nullptr;
      for (;;) {
        at = FindMark(model, n, text, found.text.length, from, &length);
        if (at == nullptr || !Overlaps(model, b, static_cast<std::size_t>(at - text), length)) break;
        from = static_cast<std::size_t>(at - text) + 1;
      }
      if (at == nullptr) continue;
      AddLink(model, b, static_cast<std::size_t>(at - text), length, n);
      block = b;
      offset = static_cast<std::size_t>(at - text) + length;
      break;
    }
  }
}

// A heading of a number alone that no neighbour continues, over a line or
// two, is a footnote the cleanup set apart as a heading: made a note when
// its mark stands in the text before it.
void FindNumberedNotes(BookModel& model) {
  std::size_t floor = 0;
  for (std::size_t s = 1; s < model.sections.Size() && !model.no_memory; ++s) {
    const BookSection section = model.sections[s];
    const long number = TitleNumber(model, section.title);
    const std::size_t count = section.end_block - section.first_block;
    if (number < 0 || count == 0 || count > 2 ||
        TitleNumber(model, model.sections[s - 1].title) == number - 1 ||
        (s + 1 < model.sections.Size() &&
         TitleNumber(model, model.sections[s + 1].title) == number + 1)) {
      if (number < 0) floor = section.first_block;
      continue;
    }
    BookNote note;
    note.mark = section.title;
    const BookBlock& last = model.blocks[section.end_block - 1];
    note.body.offset = model.blocks[section.first_block].text.offset;
    note.body.length = last.text.offset + last.text.length - note.body.offset;
    Need(model, model.notes.Push(note));
    if (model.no_memory) return;
    if (!LinkNumberBackward(model, model.notes.Size() - 1, floor, section.first_block)) {
      model.notes.PopBack();
      continue;
    }
    // Its lines stay in the list of blocks, in no section.
    model.sections.Erase(s);
    --s;
  }
}
