/*
 * Writes a book model into a sink as one FictionBook document, front to back, with nothing
 * revisited. WriteFb2 puts the description, then walks the sections in order, opening and closing
 * nested elements by level and handing each section's blocks first to PutEpigraphs and then to
 * PutBlocks. One link counter is passed through all of those calls, so blocks must be written in
 * book order. Notes are split by their linked flag: unlinked ones close the main body, linked ones
 * get a second body after it.
 */
#include "ebook/fb2_writer.h"

#include <cinttypes>
#include <cstdio>

#include "ebook/book_render.h"

namespace {

// The "#n" here and the "n" that opens the section ids in PutNotes must stay the same, or marks
// point nowhere. The l: prefix is bound on the root element in WriteFb2.
constexpr char kLinkOpen[] = "<a l:href=\"#n";
constexpr char kLinkOpenEnd[] = "\" type=\"note\">";
constexpr char kLinkClose[] = "</a>";

// The author's name in its parts: the last word the last name, the first
// the first name, the second (of three or more) the middle name.
void PutAuthor(ByteSink& sink, const BookModel& model) {
  Put(sink, "<author>");
  const TextSpan author = model.author;
  if (author.length == 0) {
    Put(sink, u8"<nickname>Автор не указан</nickname>");
    Put(sink, "</author>\n");
    return;
  }
  const uint8_t* text = SpanBytes(model, author);
  TextSpan words[8];
  std::size_t count = 0;
  // Runs of spaces count as one separator, and trailing spaces leave i equal to start, so no empty
  // word is stored. Positions in text are relative to the author, hence author.offset is added
  // back for PutSpan.
  for (std::size_t i = 0; i < author.length && count < 8;) {
    while (i < author.length && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < author.length && text[i] != ' ') ++i;
    if (i > start) words[count++] = {author.offset + start, i - start};
  }
  // The last-name test comes first, so a single word is a last name. Of four words, word 0 is the
  // first name, 1 the middle name, 2 is skipped and 3 is the last name.
  for (std::size_t w = 0; w < count; ++w) {
    if (w >= 2 && w + 1 < count) continue;  // only one middle name
    const char* part = w + 1 == count ? "last-name" : (w == 0 ? "first-name" : "middle-name");
    Put(sink, "<");
    Put(sink, part);
    Put(sink, ">");
    PutSpan(sink, model, words[w]);
    Put(sink, "</");
    Put(sink, part);
    Put(sink, ">");
  }
  Put(sink, "</author>\n");
}

void PutDescription(ByteSink& sink, const BookModel& model, const char* date) {
  char id[40];
  // The identifier comes from the model and not from the date, so writing the same book on another
  // day keeps it. Prefix, 16 digits and NUL take 23 of the 40 bytes.
  std::snprintf(id, sizeof id, "verna-%016" PRIx64, BookHash(model));
  Put(sink, "<description>\n<title-info>\n<genre>");
  Put(sink, IsMostlyVerse(model) ? "poetry" : "prose_classic");
  Put(sink, "</genre>\n");
  PutAuthor(sink, model);
  Put(sink, "<book-title>");
  PutBookTitle(sink, model);
  Put(sink, "</book-title>\n<lang>ru</lang>\n</title-info>\n<document-info>\n");
  Put(sink, "<author><nickname>VERNA</nickname></author>\n");
  Put(sink, "<program-used>VERNA 2.04</program-used>\n");
  Put(sink, "<date value=\"");
  Put(sink, date);
  Put(sink, "\">");
  Put(sink, date);
  Put(sink, "</date>\n<id>");
  Put(sink, id);
  Put(sink, "</id>\n<version>1.0</version>\n</document-info>\n</description>\n");
}

void PutText(ByteSink& sink, const BookModel& model, std::size_t b, std::size_t* next_link) {
  PutBlockText(sink, model, b, next_link, kLinkOpen, kLinkOpenEnd, kLinkClose);
}

// The blocks from `b` to `end`, poems made of the verse lines.
void PutBlocks(ByteSink& sink, const BookModel& model, std::size_t b, std::size_t end,
               std::size_t* next_link) {
  bool in_poem = false;
  for (; b < end; ++b) {
    const BookBlock& block = model.blocks[b];
    const bool verse = block.kind == BlockKind::kVerse;
    // A verse that starts a new poem closes the old one here and opens its own just below.
    if (in_poem && (!verse || block.poem_start)) {
      Put(sink, "</stanza></poem>\n");
      in_poem = false;
    }
    if (verse) {
      if (!in_poem) {
        Put(sink, "<poem><stanza>\n");
        // Looked at only inside an open poem: opening a poem already opens its first stanza, and a
        // second opening would leave an empty one.
        in_poem = true;
      } else if (block.stanza_start) {
        Put(sink, "</stanza><stanza>\n");
      }
      Put(sink, "<v>");
    } else {
      // Epigraph blocks that do not open their section also arrive here and become plain
      // paragraphs. The closing tags below repeat the same choice and must change with it.
      Put(sink, block.kind == BlockKind::kBreak     ? "<subtitle>"
                : block.kind == BlockKind::kSpeaker ? "<p><strong>"
                                                    : "<p>");
    }
    PutText(sink, model, b, next_link);
    Put(sink, verse                                  ? "</v>\n"
              : block.kind == BlockKind::kBreak     ? "</subtitle>\n"
              : block.kind == BlockKind::kSpeaker ? "</strong></p>\n"
                                                    : "</p>\n");
  }
  // A poem that runs to the last block has no later block to close it.
  if (in_poem) Put(sink, "</stanza></poem>\n");
}

bool IsEpigraphBlock(const BookBlock& block) {
  return block.kind == BlockKind::kEpigraph || block.kind == BlockKind::kEpigraphSource;
}

// The epigraphs that open a section; where they end.
std::size_t PutEpigraphs(ByteSink& sink, const BookModel& model, std::size_t b, std::size_t end,
                         std::size_t* next_link) {
  // Each pass takes the epigraph blocks in a row and at most one source, so text, text, source,
  // text gives two epigraphs. The outer test ensures at least one block is consumed per pass.
  while (b < end && IsEpigraphBlock(model.blocks[b])) {
    Put(sink, "<epigraph>\n");
    while (b < end && model.blocks[b].kind == BlockKind::kEpigraph) {
      Put(sink, "<p>");
      PutText(sink, model, b++, next_link);
      Put(sink, "</p>\n");
    }
    if (b < end && model.blocks[b].kind == BlockKind::kEpigraphSource) {
      Put(sink, "<text-author>");
      PutText(sink, model, b++, next_link);
      Put(sink, "</text-author>\n");
    }
    Put(sink, "</epigraph>\n");
  }
  return b;
}

// The notes no mark links to, as a closing section of the book's body:
// a reader shows the notes' body only through its links. Each keeps its
// mark at its start, as the text had it.
void PutUnlinkedNotes(ByteSink& sink, const BookModel& model) {
  bool any = false;
  for (const BookNote& note : model.notes) any = any || !note.linked;
  if (!any) return;
  Put(sink, u8"<section>\n<title><p>Примечания</p></title>\n");
  for (const BookNote& note : model.notes) {
    if (note.linked) continue;
    // The span runs from the mark to the end of the body, with whatever lies between: a mark at
    // 100 and a body at 103 of length 20 give 23 bytes from 100.
    const std::size_t start = note.mark.length > 0 ? note.mark.offset : note.body.offset;
    PutLines(sink, model, {start, note.body.offset + note.body.length - start}, "<p>", "</p>\n");
  }
  Put(sink, "</section>\n");
}

void PutNotes(ByteSink& sink, const BookModel& model) {
  bool any = false;
  // With no linked note the whole body is left out, rather than written with a title alone.
  for (const BookNote& note : model.notes) any = any || note.linked;
  if (!any) return;
  Put(sink, u8"<body name=\"notes\">\n<title><p>Примечания</p></title>\n");
  const NoteTags tags = {"<section id=\"n", "\">\n<title><p>", "</p></title>\n",
                         "<empty-line/>\n", "</section>\n"};
  for (std::size_t n = 0; n < model.notes.Size(); ++n) {
    // PutNote gets the note's index in the whole list, so skipped notes do not shift the numbers
    // of later ones.
    if (model.notes[n].linked) PutNote(sink, model, n, tags);
  }
  Put(sink, "</body>\n");
}

}  // namespace

void WriteFb2(const BookModel& model, const char* date, ByteSink& sink) {
  Put(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Put(sink, "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
            "xmlns:l=\"http://www.w3.org/1999/xlink\">\n");
  PutDescription(sink, model, date);
  Put(sink, "<body>\n<title>\n");
  PutLines(sink, model, model.author, "<p>", "</p>\n");
  Put(sink, "<p>");
  PutBookTitle(sink, model);
  Put(sink, "</p>\n</title>\n");

  // Shared by all sections and never reset between them.
  std::size_t next_link = 0;
  int open = 0;
  for (std::size_t s = 0; s < model.sections.Size(); ++s) {
    const BookSection& section = model.sections[s];
    // Here open counts the section elements not yet closed. For levels 0, 1, 1, 0 the third
    // section closes one element and the fourth closes two, so each starts beside its equal.
    for (; open > section.level; --open) Put(sink, "</section>\n");
    Put(sink, "<section>\n");
    ++open;
    if (section.title.length > 0) {
      Put(sink, "<title>\n");
      PutLines(sink, model, section.title, "<p>", "</p>\n");
      Put(sink, "</title>\n");
    }
    const std::size_t b =
        PutEpigraphs(sink, model, section.first_block, section.end_block, &next_link);
    // Sections lie in a flat list, so a deeper level right after this one means it has children.
    const bool holds_sections =
        s + 1 < model.sections.Size() && model.sections[s + 1].level > section.level;
    if (b < section.end_block && holds_sections) {
      // A section holds either sections or text: its own text goes first,
      // in a section without a title.
      Put(sink, "<section>\n");
      PutBlocks(sink, model, b, section.end_block, &next_link);
      Put(sink, "</section>\n");
    } else if (b < section.end_block) {
      PutBlocks(sink, model, b, section.end_block, &next_link);
    } else if (!holds_sections) {
      // Reached when nothing is left after the epigraphs and no child follows; the empty line
      // gives the section some content.
      Put(sink, "<empty-line/>\n");
    }
  }
  for (; open > 0; --open) Put(sink, "</section>\n");
  // Must come after the loop above, so that this section stands at the top level of the body, and
  // before the body closes.
  PutUnlinkedNotes(sink, model);
  Put(sink, "</body>\n");
  PutNotes(sink, model);
  Put(sink, "</FictionBook>\n");
}
