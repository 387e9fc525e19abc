#include "ebook/book_model.h"

#include <algorithm>
#include <cstring>

#include "charset/tables.h"
#include "ebook/book_notes.h"

namespace {

// The longest line (cp866 bytes) that may be an epigraph's or a title's
// second line; a line naming an epigraph's source is shorter still.
constexpr std::size_t kShortLine = 80;
constexpr std::size_t kSourceLine = 40;
constexpr std::size_t kMostEpigraphLines = 8;
// A section of at most this many short lines before a deeper one is a motto.
constexpr std::size_t kMostMottoLines = 4;

// A heading word, of no rank, takes the top level.
constexpr int kWordHeading = -1;

// A line of the cleaned text, with what the record says of it.
struct Line {
  std::size_t offset = 0;
  std::size_t length = 0;  // trailing spaces left out
  bool heading = false;        // any heading the record names
  bool heads_section = false;  // one that begins a section
  HeadingKind kind = HeadingKind::kNone;
  uint8_t level = 0;
  bool kept = false;         // verse, a speaker's name, a list item
  bool ends_stanza = false;  // kept: an empty line after it ends its stanza
  bool footnote_rule = false;
  bool footnote = false;     // a footnote paragraph: `mark` bytes open it
  uint8_t mark = 0;
  bool note_number = false;  // a number over a closing note's body
  bool speaker = false;      // a speaker's name, kept as a line
};

struct Builder {
  BookModel* model = nullptr;
  const BookList<Line>* lines = nullptr;
  std::size_t notes_section = SIZE_MAX;  // a closing "Примечания" section
  std::size_t closing_first_note = 0;    // the first note of that section
  std::size_t footnote_floor = 0;        // the first block a footnote may link to
  bool in_footnotes = false;
  // In a page's footnotes: the paragraph before was a footnote linked from
  // its mark (its next lines belong to it), else one left in the text.
  bool note_linked = false;
};

const uint8_t* Bytes(const Builder& builder, const Line& line) {
  return builder.model->text + line.offset;
}

// A section's rank: its heading's kind when ranked, outermost first.
int RankOf(HeadingKind kind) {
  const int rank = static_cast<int>(kind);
  return rank < kRankedHeadingKinds ? rank : kWordHeading;
}

bool HasSmallLetter(const uint8_t* bytes, const Line& line) {
  bool letters = false;
  for (std::size_t i = 0; i < line.length; ++i) {
    if (IsLower(bytes[i])) return true;
    letters = letters || IsLetter(bytes[i]);
  }
  return !letters;
}

// One to four words, each from a capital, no mark inside a sentence.
bool IsSourceLine(const uint8_t* bytes, const Line& line) {
  if (line.length == 0 || line.length > kSourceLine) return false;
  std::size_t words = 0;
  bool at_word = true;
  for (std::size_t i = 0; i < line.length; ++i) {
    const uint8_t b = bytes[i];
    if (b == ',' || b == '!' || b == '?' || b == ';' || b == ':' || b == '-' || b == '"') {
      return false;
    }
    if (b == ' ') {
      at_word = true;
      continue;
    }
    if (at_word) {
      if (!IsUpper(b)) return false;
      ++words;
      at_word = false;
    }
  }
  return words >= 1 && words <= 4;
}

// Two to four capitalised words of letters (and the dots of initials).
bool IsNameLine(const uint8_t* bytes, const Line& line) {
  if (!IsSourceLine(bytes, line) || line.heading) return false;
  std::size_t words = 1;
  for (std::size_t i = 0; i < line.length; ++i) {
    const uint8_t b = bytes[i];
    if (b == ' ') ++words;
    if (b != ' ' && b != '.' && !IsLetter(b)) return false;
  }
  return words >= 2 && bytes[line.length - 1] != '.';
}

void Need(BookModel& model, bool pushed) {
  if (!pushed) model.no_memory = true;
}

void AddBlock(Builder& builder, BlockKind kind, std::size_t line_index) {
  BookModel& model = *builder.model;
  const Line& line = (*builder.lines)[line_index];
  BookBlock block;
  block.kind = kind;
  block.text = {line.offset, line.length};
  block.line = line_index;
  Need(model, model.blocks.Push(block));
  model.sections.Back().end_block = model.blocks.Size();
}

void StartSection(Builder& builder, const Line& title) {
  BookSection section;
  section.rank = title.heading ? RankOf(title.kind) : kWordHeading;
  section.level = title.level;
  section.title = {title.offset, title.length};
  section.first_block = section.end_block = builder.model->blocks.Size();
  Need(*builder.model, builder.model->sections.Push(section));
}

// Lines from `first` that make an epigraph ending in its source; how many
// lines were taken.
std::size_t TakeEpigraph(Builder& builder, std::size_t first) {
  const BookList<Line>& lines = *builder.lines;
  // A book of verse keeps its heading as a line, and the empty line after
  // it ends that line's stanza.
  const std::size_t skipped =
      first > 0 && first < lines.Size() && lines[first].length == 0 && lines[first - 1].ends_stanza;
  first += skipped;
  for (std::size_t k = 1; k <= kMostEpigraphLines && first + k < lines.Size(); ++k) {
    const Line& before = lines[first + k - 1];
    if (before.length == 0 || before.length > kShortLine || before.heading) return 0;
    if (!IsSourceLine(Bytes(builder, lines[first + k]), lines[first + k])) continue;
    for (std::size_t i = 0; i < k; ++i) AddBlock(builder, BlockKind::kEpigraph, first + i);
    AddBlock(builder, BlockKind::kEpigraphSource, first + k);
    return skipped + k + 1;
  }
  return 0;
}

// The next line of the last note: its body goes on to the line's end.
void ExtendLastNote(BookModel& model, const Line& line) {
  TextSpan& body = model.notes.Back().body;
  if (body.length == 0) body.offset = line.offset;
  body.length = line.offset + line.length - body.offset;
}

// A note of the line that opens with a mark of `mark` bytes, its body the
// rest of the line; false when memory is short.
bool PushNote(Builder& builder, const Line& line, std::size_t mark) {
  const uint8_t* bytes = Bytes(builder, line);
  BookNote note;
  note.mark = {line.offset, mark};
  std::size_t start = mark;
  while (start < line.length && bytes[start] == ' ') ++start;
  note.body = {line.offset + start, line.length - start};
  Need(*builder.model, builder.model->notes.Push(note));
  return !builder.model->no_memory;
}

// A line of a page's footnotes: a note linked from its mark, or the next
// line of one; a footnote no mark reaches, and what follows it, stays a
// paragraph where the book had it.
void AddFootnoteLine(Builder& builder, std::size_t line_index) {
  BookModel& model = *builder.model;
  const Line& line = (*builder.lines)[line_index];
  // A star opens a note where the layout recorded one ("* * *" it did not).
  const uint8_t* bytes = Bytes(builder, line);
  const std::size_t mark = line.footnote ? line.mark
                           : bytes[0] == '*' ? 0
                                             : NoteMarkLength(bytes, line.length);
  if (mark == 0 && builder.note_linked) {
    ExtendLastNote(model, line);
    return;
  }
  builder.note_linked = false;
  if (mark > 0) {
    if (!PushNote(builder, line, mark)) return;
    builder.note_linked = LinkBackward(model, model.notes.Size() - 1, builder.footnote_floor);
    if (builder.note_linked) return;
    model.notes.PopBack();
  }
  AddBlock(builder, BlockKind::kParagraph, line_index);
}

// A line of a closing notes section: a note, or the next line of one.
void AddNoteLine(Builder& builder, std::size_t line_index) {
  const Line& line = (*builder.lines)[line_index];
  const std::size_t mark =
      line.note_number ? line.length : NoteMarkLength(Bytes(builder, line), line.length);
  if (mark == 0 && !builder.model->notes.Empty()) {
    ExtendLastNote(*builder.model, line);
    return;
  }
  PushNote(builder, line, mark);
}

// The blocks the layout kept as lines; two or more together make a poem,
// each stanza after the one before its empty line.
void VerseAsKept(Builder& builder) {
  BookModel& model = *builder.model;
  const BookList<Line>& lines = *builder.lines;
  const auto kept = [&](std::size_t b) {
    return model.blocks[b].kind == BlockKind::kParagraph && lines[model.blocks[b].line].kept;
  };
  // Whether block `b` goes on from the poem of the block before.
  const auto goes_on = [&](std::size_t b) {
    const std::size_t before = model.blocks[b - 1].line;
    const std::size_t line = model.blocks[b].line;
    return line == before + 1 || (lines[before].ends_stanza && line == before + 2);
  };
  for (const BookSection& section : model.sections) {
    std::size_t b = section.first_block;
    while (b < section.end_block) {
      std::size_t end = b;
      while (end < section.end_block && kept(end) && (end == b || goes_on(end))) ++end;
      if (end - b >= 2) {
        for (std::size_t v = b; v < end; ++v) {
          BookBlock& block = model.blocks[v];
          block.kind = BlockKind::kVerse;
          block.poem_start = v == b;
          block.stanza_start = v == b || model.blocks[v].line != model.blocks[v - 1].line + 1;
        }
      }
      b = end > b ? end : b + 1;
    }
  }
}

// Levels as the record gives them, each at most one below the last.
void SetLevels(BookModel& model) {
  int previous = -1;  // the first section is at the top
  for (BookSection& section : model.sections) {
    section.level = std::min(section.level, previous + 1);
    previous = section.level;
  }
}

// A section of a few short lines before a deeper one: its motto.
void FindMottos(BookModel& model) {
  for (std::size_t s = 0; s + 1 < model.sections.Size(); ++s) {
    const BookSection& section = model.sections[s];
    const std::size_t count = section.end_block - section.first_block;
    if (count == 0 || count > kMostMottoLines || model.sections[s + 1].level <= section.level) {
      continue;
    }
    bool short_lines = true;
    for (std::size_t b = section.first_block; b < section.end_block; ++b) {
      short_lines = short_lines && model.blocks[b].kind == BlockKind::kParagraph &&
                    model.blocks[b].text.length <= kShortLine * 2;
    }
    if (!short_lines) continue;
    for (std::size_t b = section.first_block; b < section.end_block; ++b) {
      model.blocks[b].kind = BlockKind::kEpigraph;
    }
  }
}

bool SplitLines(const uint8_t* text, std::size_t length, BookList<Line>* lines) {
  if (length == 0) return true;
  std::size_t count = 1;
  for (const uint8_t* at = text; (at = static_cast<const uint8_t*>(
                                      std::memchr(at, '\n', length - (at - text)))) != nullptr;
       ++at) {
    ++count;
  }
  if (!lines->Reserve(count)) return false;
  std::size_t start = 0;
  while (start < length) {
    const auto* feed = static_cast<const uint8_t*>(std::memchr(text + start, '\n', length - start));
    const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - text) : length;
    std::size_t trimmed = end;
    while (trimmed > start && (text[trimmed - 1] == ' ' || text[trimmed - 1] == '\r')) --trimmed;
    Line line;
    line.offset = start;
    line.length = trimmed - start;
    if (!lines->Push(line)) return false;
    start = end + 1;
  }
  return true;
}

// What the record says of each line, on the line.
void ReadRecord(const BookRecord& record, BookList<Line>* lines) {
  for (std::size_t i = 0; i < record.count; ++i) {
    const LineRecord& entry = record.entries[i];
    if (entry.line < 0 || static_cast<std::size_t>(entry.line) >= lines->Size()) continue;
    Line& line = (*lines)[static_cast<std::size_t>(entry.line)];
    switch (entry.role) {
      case LineRole::kHeading:
        line.heading = true;
        line.heads_section = HeadsSection(entry.heading);
        line.kind = entry.heading;
        line.level = entry.level;
        line.note_number = entry.heading == HeadingKind::kNoteNumber;
        break;
      case LineRole::kVerse:
        line.kept = true;
        line.ends_stanza = entry.ends_stanza;
        break;
      case LineRole::kSpeaker:
      case LineRole::kListItem:
        // Lines of their own, but no verse: a paragraph each.
        line.ends_stanza = entry.ends_stanza;
        line.speaker = entry.role == LineRole::kSpeaker;
        break;
      case LineRole::kFootnoteRule:
        line.footnote_rule = true;
        break;
      case LineRole::kFootnote:
        line.footnote = true;
        line.mark = entry.mark_length;
        break;
    }
  }
}

// "Имя Фамилия. Заглавие" on one line, as many library files open: the
// name, words each with a capital, before the first ". ", and a title
// after it that opens with a capital and ends in no sentence mark.
bool ReadNameAndTitleLine(Builder& builder, const Line& line) {
  const uint8_t* bytes = Bytes(builder, line);
  if (line.length == 0 || line.length > kShortLine) return false;
  std::size_t dot = 0;
  while (dot + 1 < line.length && !(bytes[dot] == '.' && bytes[dot + 1] == ' ')) ++dot;
  if (dot + 2 >= line.length) return false;
  const Line name{line.offset, dot};
  const Line title{line.offset + dot + 2, line.length - dot - 2};
  const uint8_t* title_bytes = bytes + dot + 2;
  const uint8_t last = bytes[line.length - 1];
  if (!IsNameLine(bytes, name) || !IsUpper(title_bytes[0]) || last == '.' || last == '!' ||
      last == '?' || last == ',' || last == ';' || last == ':') {
    return false;
  }
  for (std::size_t k = 0; k < dot; ++k) {
    if ((k == 0 || bytes[k - 1] == ' ') && !IsUpper(bytes[k])) return false;
  }
  builder.model->author = {name.offset, name.length};
  builder.model->title = {title.offset, title.length};
  return true;
}

// A title alone on the first line, right over the first heading: a short
// line from a capital that ends no sentence ("Гранатовый браслет" over "I").
std::size_t ReadTitleAlone(Builder& builder, std::size_t i) {
  const BookList<Line>& lines = *builder.lines;
  const Line& line = lines[i];
  std::size_t next = i + 1;
  while (next < lines.Size() && lines[next].length == 0) ++next;
  if (line.length == 0 || line.length > kShortLine || line.heading || next >= lines.Size() ||
      !lines[next].heads_section) {
    return i;
  }
  const uint8_t* bytes = Bytes(builder, line);
  const uint8_t last = bytes[line.length - 1];
  if (!IsUpper(bytes[0]) || last == '.' || last == ',' || last == ';' || last == ':') return i;
  builder.model->title = {line.offset, line.length};
  return i + 1;
}

// The author's name and the book's title from the opening lines, where
// they read as them; where the text begins after them.
std::size_t ReadOpening(Builder& builder, std::size_t i) {
  const BookList<Line>& lines = *builder.lines;
  BookModel& model = *builder.model;
  if (ReadNameAndTitleLine(builder, lines[i])) return i + 1 + TakeEpigraph(builder, i + 1);
  // The title may stand after a blank line.
  std::size_t t = i + 1;
  if (t < lines.Size() && lines[t].length == 0) ++t;
  if (t >= lines.Size() || !IsNameLine(Bytes(builder, lines[i]), lines[i]) ||
      lines[t].length == 0 || lines[t].length > kShortLine || lines[t].heading) {
    return ReadTitleAlone(builder, i);
  }
  model.author = {lines[i].offset, lines[i].length};
  model.title = {lines[t].offset, lines[t].length};
  return t + 1 + TakeEpigraph(builder, t + 1);
}

// A heading at line `i`: its section begun, its title's second line and
// its epigraph taken; the last line taken.
std::size_t TakeHeading(Builder& builder, std::size_t i) {
  const BookList<Line>& lines = *builder.lines;
  BookModel& model = *builder.model;
  const Line& line = lines[i];
  StartSection(builder, line);
  if (model.no_memory) return i;
  if (line.kind == HeadingKind::kNotes) {
    builder.notes_section = model.sections.Size() - 1;
    builder.closing_first_note = model.notes.Size();
  }
  if (i + 1 < lines.Size()) {
    const Line& next = lines[i + 1];
    if (next.length > 0 && next.length <= kShortLine && !HasSmallLetter(Bytes(builder, next), next) &&
        !next.heading) {
      TextSpan& title = model.sections.Back().title;
      title.length = next.offset + next.length - title.offset;
      ++i;
    }
  }
  i += TakeEpigraph(builder, i + 1);
  builder.footnote_floor = model.blocks.Size();
  return i;
}

void ReadBody(Builder& builder, std::size_t i) {
  const BookList<Line>& lines = *builder.lines;
  BookModel& model = *builder.model;
  for (; i < lines.Size() && !model.no_memory; ++i) {
    const Line& line = lines[i];
    const uint8_t* bytes = Bytes(builder, line);
    if (line.length == 0) {
      // The next page's text links only to its own footnotes.
      if (builder.in_footnotes) builder.footnote_floor = model.blocks.Size();
      builder.in_footnotes = false;
      continue;
    }
    if (line.heads_section) {
      builder.in_footnotes = false;
      i = TakeHeading(builder, i);
      continue;
    }
    if (line.footnote_rule) {
      builder.in_footnotes = true;
      builder.note_linked = false;
      continue;
    }
    const bool in_notes_section = builder.notes_section == model.sections.Size() - 1;
    if (builder.in_footnotes) {
      AddFootnoteLine(builder, i);
    } else if (in_notes_section && (line.note_number || NoteMarkLength(bytes, line.length) > 0 ||
                                    model.notes.Size() > builder.closing_first_note)) {
      AddNoteLine(builder, i);
    } else {
      const bool scene_break = line.heading && line.kind == HeadingKind::kSeparator;
      AddBlock(builder,
               scene_break    ? BlockKind::kBreak
               : line.speaker ? BlockKind::kSpeaker
                              : BlockKind::kParagraph,
               i);
    }
  }
}

}  // namespace

bool MakeBookModel(const uint8_t* cleaned, std::size_t length, const BookRecord* record,
                   const std::string& file_name, BookModel* model) {
  model->text = cleaned;
  model->text_length = length;
  model->file_title = file_name;
  BookList<Line> lines;
  if (!SplitLines(cleaned, length, &lines)) {
    model->no_memory = true;
    return false;
  }
  if (record != nullptr) ReadRecord(*record, &lines);
  // A block a line at most.
  if (!model->blocks.Reserve(lines.Size())) {
    model->no_memory = true;
    return false;
  }
  Builder builder;
  builder.model = model;
  builder.lines = &lines;
  StartSection(builder, Line{});

  std::size_t i = 0;
  while (i < lines.Size() && lines[i].length == 0) ++i;
  if (i < lines.Size()) i = ReadOpening(builder, i);
  ReadBody(builder, i);
  if (model->no_memory) return false;

  if (builder.notes_section != SIZE_MAX) {
    const BookSection& notes = model->sections[builder.notes_section];
    LinkClosingNotes(*model, builder.closing_first_note, notes.first_block);
    // A closing section whose every line became a note is the notes alone.
    if (notes.first_block == notes.end_block &&
        builder.notes_section + 1 == model->sections.Size()) {
      model->sections.PopBack();
    }
  }
  if (model->sections[0].first_block == model->sections[0].end_block &&
      model->sections.Size() > 1) {
    model->sections.Erase(0);
  }
  FindNumberedNotes(*model);
  SetLevels(*model);
  FindMottos(*model);
  VerseAsKept(builder);
  std::sort(model->links.begin(), model->links.end(), [](const NoteLink& a, const NoteLink& b) {
    return a.block != b.block ? a.block < b.block : a.offset < b.offset;
  });
  return !model->no_memory;
}
