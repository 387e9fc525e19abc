/*
 * Writes the model as an EPUB 3 book, a zip archive put straight into the sink. WriteEpub sets the
 * order: the format's name, the container, the style sheet, the package, two tables of contents
 * (the NCX and the navigation document), a title page, a file for each section and, when there are
 * notes, one file for them. The parts refer to each other by names and ids made from a section's
 * or a note's index plus one, so a name changed in one function must be changed in the others. One
 * link counter runs through all the sections, which therefore have to be written in the order of
 * the text.
 */
#include "ebook/epub_writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ebook/book_render.h"
#include "ebook/zip_container.h"

namespace {

// Compared by readers byte for byte, so it has no line feed, and its terminating NUL is left out
// where it is put.
constexpr char kMimeType[] = "application/epub+zip";

// A reader starts here to find the package: the full path must stay the name WriteEpub gives that
// entry.
constexpr char kContainer[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
    "media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
    "</container>\n";

// As a printed Russian book sets its text: paragraphs justified and
// hyphenated by the reader, a first line indented and no gap between them;
// headings and a break between scenes centred; verse and epigraphs set off.
constexpr char kStyle[] =
    "body { text-align: justify; hyphens: auto; -epub-hyphens: auto; }\n"
    "p { margin: 0; text-indent: 1.5em; }\n"
    "h1, h2, h3, h4, h5, h6 { text-align: center; hyphens: none; -epub-hyphens: none; "
    "margin: 1.5em 0 1em 0; }\n"
    "p.break { text-align: center; text-indent: 0; margin: 1em 0; }\n"
    "p.speaker { text-indent: 0; margin: 0.5em 0 0 0; font-weight: bold; }\n"
    "p.verse { margin: 0 0 0 2em; text-indent: 0; text-align: left; }\n"
    "div.stanza { margin: 0 0 1em 0; }\n"
    "blockquote.epigraph { margin: 0 0 1em 40%; font-style: italic; }\n"
    "blockquote.epigraph p { text-indent: 0; text-align: left; }\n"
    "p.source { text-align: right; }\n"
    "aside p { text-indent: 0; }\n";

// Ends in "n" because PutBlockText puts the note's number right after it: note 3 gives
// "notes.xhtml#n3", the id PutNotesFile gives that note.
constexpr char kLinkOpen[] = "<a epub:type=\"noteref\" href=\"notes.xhtml#n";
constexpr char kLinkOpenEnd[] = "\">";
constexpr char kLinkClose[] = "</a>";

// "OEBPS/s12.xhtml", or without the folder.
void SectionFile(std::size_t s, bool with_folder, char* name, std::size_t room) {
  // Section 0 is "s1.xhtml". The folder is for the zip entry's name; links leave it out, as the
  // files that hold them lie in the same folder. The longest name, with a 20-digit number, takes
  // 34 bytes with its NUL and fits the callers' 48.
  std::snprintf(name, room, "%ss%zu.xhtml", with_folder ? "OEBPS/" : "", s + 1);
}

void PutSectionFile(ByteSink& sink, std::size_t s) {
  char name[48];
  SectionFile(s, false, name, sizeof name);
  Put(sink, name);
}

// A section's title on one line, or the book's for the opening text.
void PutLabel(ByteSink& sink, const BookModel& model, const BookSection& section) {
  if (section.title.length > 0) {
    PutSpan(sink, model, section.title);
  } else {
    // Keeps a section without a title from having an empty entry in the contents.
    PutBookTitle(sink, model);
  }
}

// Stops inside the title element: the caller puts the title's text, then PutHeadEnd, then the
// body, then kEnd, which closes what these two opened.
void PutHeadStart(ByteSink& sink) {
  Put(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
            "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"ru\" lang=\"ru\">\n"
            "<head>\n<title>");
}

void PutHeadEnd(ByteSink& sink) {
  Put(sink, "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n"
            "</head>\n<body>\n");
}

constexpr char kEnd[] = "</body>\n</html>\n";

void PutSectionBody(ByteSink& sink, const BookModel& model, const BookSection& section,
                    std::size_t* next_link) {
  if (section.title.length > 0) {
    // Levels count from 0 and HTML has six headings: level 0 gives h1, level 5 and deeper give h6.
    const char level = static_cast<char>('1' + (section.level < 5 ? section.level : 5));
    const char open[] = {'<', 'h', level, '>', 0};
    const char close[] = {'<', '/', 'h', level, '>', '\n', 0};
    Put(sink, open);
    PutSpan(sink, model, section.title);
    Put(sink, close);
  }
  // What wraps the current run of blocks: one blockquote for an epigraph, two nested divs for a
  // poem. At most one is open at a time, and it has to be closed before another kind of block is
  // put.
  enum class Open { kNone, kEpigraph, kPoem } open = Open::kNone;
  for (std::size_t b = section.first_block; b < section.end_block; ++b) {
    const BookBlock& block = model.blocks[b];
    const bool epigraph =
        block.kind == BlockKind::kEpigraph || block.kind == BlockKind::kEpigraphSource;
    const bool verse = block.kind == BlockKind::kVerse;
    // A poem that starts right after another closes the first here and, with nothing open any
    // more, gets its own wrapper below. An epigraph's source counts as part of the epigraph, so it
    // stays in the same blockquote.
    if ((open == Open::kEpigraph && !epigraph) ||
        (open == Open::kPoem && (!verse || block.poem_start))) {
      Put(sink, open == Open::kPoem ? "</div></div>\n" : "</blockquote>\n");
      open = Open::kNone;
    }
    if (epigraph && open == Open::kNone) {
      Put(sink, "<blockquote class=\"epigraph\">\n");
      open = Open::kEpigraph;
    } else if (verse && open == Open::kNone) {
      Put(sink, "<div class=\"poem\"><div class=\"stanza\">\n");
      open = Open::kPoem;
    } else if (verse && block.stanza_start) {
      Put(sink, "</div><div class=\"stanza\">\n");
    }
    Put(sink, verse                                       ? "<p class=\"verse\">"
              : block.kind == BlockKind::kEpigraphSource ? "<p class=\"source\">"
              : block.kind == BlockKind::kBreak          ? "<p class=\"break\">"
              : block.kind == BlockKind::kSpeaker        ? "<p class=\"speaker\">"
                                                         : "<p>");
    PutBlockText(sink, model, b, next_link, kLinkOpen, kLinkOpenEnd, kLinkClose);
    Put(sink, "</p>\n");
  }
  // A run that lasts to the section's end meets no later block to close it.
  if (open != Open::kNone) Put(sink, open == Open::kPoem ? "</div></div>\n" : "</blockquote>\n");
}

void PutNotesFile(ByteSink& sink, const BookModel& model) {
  PutHeadStart(sink);
  Put(sink, u8"Примечания");
  PutHeadEnd(sink);
  Put(sink, u8"<section epub:type=\"endnotes\">\n<h1>Примечания</h1>\n");
  // The first tag stops inside the id, which PutNote completes with the note's number.
  const NoteTags tags = {"<aside epub:type=\"endnote\" id=\"n", "\">\n<p>", "</p>\n", "",
                         "</aside>\n"};
  for (std::size_t n = 0; n < model.notes.Size(); ++n) PutNote(sink, model, n, tags);
  Put(sink, "</section>\n");
  Put(sink, kEnd);
}

// The navigation document's list (`ncx` false) or the NCX's map: nested by
// level.
void PutNavList(ByteSink& sink, const BookModel& model, bool ncx) {
  // Levels 0, 1, 1, 0 in the navigation document: the second entry opens a list inside the first,
  // the third closes its neighbour's item, the fourth closes an item, the inner list and the item
  // around it. An entry stays open until the next level is known, as its children go inside it.
  // Levels must start at 0 and deepen by one at a time: a rise opens a single list, while closing
  // goes level by level.
  int open = -1;  // the level of the entry left open
  for (std::size_t s = 0; s < model.sections.Size(); ++s) {
    const int level = model.sections[s].level;
    if (level > open) {
      if (!ncx) Put(sink, "<ol>\n");
    } else {
      Put(sink, ncx ? "</navPoint>\n" : "</li>\n");
      for (; open > level; --open) Put(sink, ncx ? "</navPoint>\n" : "</ol></li>\n");
    }
    open = level;
    if (ncx) {
      Put(sink, "<navPoint id=\"p");
      PutNumber(sink, s + 1);
      Put(sink, "\" playOrder=\"");
      PutNumber(sink, s + 1);
      Put(sink, "\"><navLabel><text>");
      PutLabel(sink, model, model.sections[s]);
      Put(sink, "</text></navLabel><content src=\"");
      PutSectionFile(sink, s);
      Put(sink, "\"/>\n");
    } else {
      Put(sink, "<li><a href=\"");
      PutSectionFile(sink, s);
      Put(sink, "\">");
      PutLabel(sink, model, model.sections[s]);
      Put(sink, "</a>");
    }
  }
  // Closes the last entry and those around it; without sections `open` is still -1 and nothing is
  // put.
  for (; open >= 0; --open) Put(sink, ncx ? "</navPoint>\n" : "</li>\n</ol>\n");
}

// The same model always gives the same identifier. Bits 12 to 15 of the hash are not printed from
// `a`, but the low 48 bits of `b` depend on them, and the odd multiplier keeps different values
// apart, so no part of the hash is lost. The text takes 46 bytes with its NUL.
void BookUuid(const BookModel& model, char* uuid, std::size_t room) {
  const uint64_t a = BookHash(model);
  const uint64_t b = a * 6364136223846793005ull + 1442695040888963407ull;
  // A version 4 form: the version and variant bits set, the rest the hash.
  std::snprintf(uuid, room,
                "urn:uuid:%08" PRIx32 "-%04" PRIx32 "-4%03" PRIx32 "-%04" PRIx32 "-%012" PRIx64,
                static_cast<uint32_t>(a >> 32), static_cast<uint32_t>((a >> 16) & 0xFFFF),
                static_cast<uint32_t>(a & 0xFFF),
                static_cast<uint32_t>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<uint64_t>(b & 0xFFFFFFFFFFFFull));
}

// Each file of the book apart from the container and the format's name needs an item in the
// manifest, and the spine gives the reading order by the items' ids. `modified` and `uuid` are put
// without escaping, so they must be fit for XML as they come.
void PutPackage(ByteSink& sink, const BookModel& model, const char* modified, const char* uuid) {
  Put(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
            "unique-identifier=\"book-id\" xml:lang=\"ru\">\n"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "<dc:identifier id=\"book-id\">");
  Put(sink, uuid);
  Put(sink, "</dc:identifier>\n<dc:title>");
  PutBookTitle(sink, model);
  Put(sink, "</dc:title>\n<dc:language>ru</dc:language>\n");
  if (model.author.length > 0) {
    Put(sink, "<dc:creator>");
    PutSpan(sink, model, model.author);
    Put(sink, "</dc:creator>\n");
  }
  Put(sink, "<meta property=\"dcterms:modified\">");
  Put(sink, modified);
  Put(sink, "</meta>\n</metadata>\n<manifest>\n"
            "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
            "properties=\"nav\"/>\n"
            "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
            "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n"
            "<item id=\"title\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
  for (std::size_t s = 0; s < model.sections.Size(); ++s) {
    Put(sink, "<item id=\"s");
    PutNumber(sink, s + 1);
    Put(sink, "\" href=\"");
    PutSectionFile(sink, s);
    Put(sink, "\" media-type=\"application/xhtml+xml\"/>\n");
  }
  // The same condition guards the spine's entry below and the file itself in WriteEpub; the three
  // must agree, or the package would name a file that is not there.
  if (!model.notes.Empty()) {
    Put(sink, "<item id=\"notes\" href=\"notes.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
  }
  Put(sink, "</manifest>\n<spine toc=\"ncx\">\n<itemref idref=\"title\"/>\n");
  for (std::size_t s = 0; s < model.sections.Size(); ++s) {
    Put(sink, "<itemref idref=\"s");
    PutNumber(sink, s + 1);
    Put(sink, "\"/>\n");
  }
  if (!model.notes.Empty()) Put(sink, "<itemref idref=\"notes\"/>\n");
  Put(sink, "</spine>\n</package>\n");
}

void PutNcx(ByteSink& sink, const BookModel& model, const char* uuid) {
  // Levels count from 0, depth from 1: sections of levels 0, 1 and 2 give 3.
  int depth = 1;
  for (const BookSection& section : model.sections) {
    if (section.level + 1 > depth) depth = section.level + 1;
  }
  Put(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" "
            "xml:lang=\"ru\">\n<head>\n<meta name=\"dtb:uid\" content=\"");
  // Must be the package's identifier, so WriteEpub makes it once and hands it to both.
  Put(sink, uuid);
  Put(sink, "\"/>\n<meta name=\"dtb:depth\" content=\"");
  PutNumber(sink, static_cast<uint64_t>(depth));
  Put(sink, "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
            "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>");
  PutBookTitle(sink, model);
  Put(sink, "</text></docTitle>\n<navMap>\n");
  PutNavList(sink, model, true);
  Put(sink, "</navMap>\n</ncx>\n");
}

}  // namespace

bool WriteEpub(const BookModel& model, const char* modified, ByteSink& sink) {
  ZipWriter zip(sink);
  // Taken before the first entry is put, so that it marks where the archive begins in the sink.
  zip.start = SinkPosition(sink);
  // The first entry, stored, names the format to a reader of the first bytes.
  AddWholeZipEntry(zip, "mimetype", kMimeType, sizeof kMimeType - 1);
  AddWholeZipEntry(zip, "META-INF/container.xml", kContainer, sizeof kContainer - 1);
  AddWholeZipEntry(zip, "OEBPS/style.css", kStyle, sizeof kStyle - 1);

  char uuid[64];
  BookUuid(model, uuid, sizeof uuid);
  BeginZipEntry(zip, "OEBPS/content.opf");
  PutPackage(sink, model, modified, uuid);
  EndZipEntry(zip);

  BeginZipEntry(zip, "OEBPS/toc.ncx");
  PutNcx(sink, model, uuid);
  EndZipEntry(zip);

  BeginZipEntry(zip, "OEBPS/nav.xhtml");
  PutHeadStart(sink);
  PutBookTitle(sink, model);
  PutHeadEnd(sink);
  Put(sink, u8"<nav epub:type=\"toc\" id=\"toc\">\n<h1>Содержание</h1>\n");
  PutNavList(sink, model, false);
  Put(sink, "</nav>\n");
  Put(sink, kEnd);
  EndZipEntry(zip);

  BeginZipEntry(zip, "OEBPS/title.xhtml");
  PutHeadStart(sink);
  PutBookTitle(sink, model);
  PutHeadEnd(sink);
  // Each line of the author gets its own paragraph here, while the package has them all on one
  // line.
  PutLines(sink, model, model.author, "<p class=\"author\">", "</p>\n");
  Put(sink, "<h1 class=\"title\">");
  PutBookTitle(sink, model);
  Put(sink, "</h1>\n");
  Put(sink, kEnd);
  EndZipEntry(zip);

  // Kept outside the loop, as links are numbered through the whole book: each section goes on
  // where the last one stopped.
  std::size_t next_link = 0;
  // After a failed write the sink drops what it is given, so further sections would be work for
  // nothing.
  for (std::size_t s = 0; s < model.sections.Size() && !sink.failed; ++s) {
    char name[48];
    SectionFile(s, true, name, sizeof name);
    BeginZipEntry(zip, name);
    PutHeadStart(sink);
    PutLabel(sink, model, model.sections[s]);
    PutHeadEnd(sink);
    PutSectionBody(sink, model, model.sections[s], &next_link);
    Put(sink, kEnd);
    EndZipEntry(zip);
  }
  if (!model.notes.Empty()) {
    BeginZipEntry(zip, "OEBPS/notes.xhtml");
    PutNotesFile(sink, model);
    EndZipEntry(zip);
  }
  return FinishZip(zip);
}
