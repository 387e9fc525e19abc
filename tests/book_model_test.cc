/*
 * Builds book models from short texts and compares them with expectations written as compact
 * strings. ModelOf turns a UTF-8 text into cp866 and makes the model over it; Sections, Kinds and
 * Notes then write out the parts of that model by cutting its spans from the same text. Verse is
 * found only with the help of kept lines, which Keep has to note before the model is made. The
 * cases cover titles, headings, epigraphs, footnotes, poems and an empty text.
 */
#include "ebook/book_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// The cleaned text and its model, which points into it.
struct Modelled {
  std::string cp866;
  BookModel model;
};

// Offsets and lengths count cp866 bytes, one to a letter, so the span is cut first and recoded
// after; cut from UTF-8 it would land in the wrong place. Even an empty span needs an offset
// within the text, since substr throws past its end.
std::string Text(const Modelled& m, const TextSpan& span) {
  return Utf8FromCp866(m.cp866.substr(span.offset, span.length));
}

// The sections as "level:title" (title lines joined by "|"), " / " between.
std::string Sections(const Modelled& m) {
  std::string out;
  for (const BookSection& section : m.model.sections) {
    if (!out.empty()) out += " / ";
    std::string title = Text(m, section.title);
    for (char& c : title) {
      // A title of several lines is one span with the line feeds inside: "ГЛАВА I" over "СЕРЖАНТ
      // ГВАРДИИ" reads "ГЛАВА I|СЕРЖАНТ ГВАРДИИ".
      if (c == '\n') c = '|';
    }
    out += std::to_string(section.level) + ":" + title;
  }
  return out;
}

// Each section's blocks as letters: P paragraph, E epigraph line, A its
// source, V a poem's first line, S a stanza's, v any other verse line.
std::string Kinds(const Modelled& m) {
  std::string out;
  for (const BookSection& section : m.model.sections) {
    // A section without blocks leaves nothing between two slashes, as the second part in
    // "E/PP/P//P". At the very start it would leave no trace, because a slash is written only
    // after something else.
    if (!out.empty()) out += "/";
    for (std::size_t b = section.first_block; b < section.end_block; ++b) {
      const BookBlock& block = m.model.blocks[b];
      // A block kind without a case here would add no letter and shift the string, so a new kind
      // needs its own.
      switch (block.kind) {
        case BlockKind::kParagraph: out += 'P'; break;
        case BlockKind::kEpigraph: out += 'E'; break;
        case BlockKind::kEpigraphSource: out += 'A'; break;
        case BlockKind::kVerse:
          // The poem's start is asked first: its first line is V whatever the stanza flag says.
          out += block.poem_start ? 'V' : block.stanza_start ? 'S' : 'v';
          break;
      }
    }
  }
  return out;
}

// Each note as "mark=body", and where it is linked from: the block's text
// with the linked mark in braces.
std::string Notes(const Modelled& m) {
  std::string out;
  for (std::size_t n = 0; n < m.model.notes.Size(); ++n) {
    if (!out.empty()) out += " / ";
    out += Text(m, m.model.notes[n].mark) + "=" + Text(m, m.model.notes[n].body);
    for (const NoteLink& link : m.model.links) {
      // Links name their note by index. A note that no link names ends after its body, as
      // "*=Сноска.".
      if (link.note != n) continue;
      // The link's offset counts from the start of its block, not of the book, so the block's text
      // is cut out first. Two notes linked from one block print it twice, each with its own mark
      // in braces.
      const std::string text = m.cp866.substr(m.model.blocks[link.block].text.offset,
                                              m.model.blocks[link.block].text.length);
      out += " <- " + Utf8FromCp866(text.substr(0, link.offset)) + "{" +
             Utf8FromCp866(text.substr(link.offset, link.length)) + "}" +
             Utf8FromCp866(text.substr(link.offset + link.length));
    }
  }
  return out;
}

// The lines the layout kept, as it would note them.
void Keep(KeptLines* kept, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string cp866 = Cp866FromUtf8(line + "\n");
    // The two sizes are the line's length without its line feed and with it.
    NoteKeptLine(kept, reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size() - 1,
                 cp866.size());
  }
}

// The text is put in its final place before the model is made, and the pair is returned by
// pointer, so the text the model refers to does not move. Without kept lines no verse is told.
std::unique_ptr<Modelled> ModelOf(const std::string& utf8, const KeptLines* kept = nullptr) {
  auto m = std::make_unique<Modelled>();
  m->cp866 = Cp866FromUtf8(utf8);
  // An ASSERT cannot stand in a function that returns a value, so a failure is noted here and the
  // caller goes on with the model as it is.
  EXPECT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(m->cp866.data()), m->cp866.size(),
                            kept, "book", &m->model));
  return m;
}

TEST(BookModelTest, SectionsNotesAndEpigraphsFromTheCleanedText) {
  const struct {
    const char* name;
    const char* text;
    // A lone "|" means that the text gave neither author nor title.
    const char* title;  // "author|title"
    const char* sections;
    // Note lines get no letter: in the case with * and ** only the first line and the last one
    // count, "PP".
    const char* kinds;
    // A mark is linked once, where it first stands; the second [1] in the closing notes case adds
    // no link.
    const char* notes;
  } cases[] = {
      {"parts holding chapters, a part's motto",
       "Лев Толстой\nАнна Каренина\n\n\nЧасть первая\nМне отмщение\n\n\nI\nВсе семьи похожи.\n"
       "Все смешалось в доме.\n\n\nII\nТри.\n\n\nЧасть вторая\n\n\nI\nЧетыре.\n",
       "Лев Толстой|Анна Каренина", "0:Часть первая / 1:I / 1:II / 0:Часть вторая / 1:I",
       "E/PP/P//P", ""},
      {"chapters with a subtitle and an epigraph, the title from the file name",
       "\n\n\nГЛАВА I\nСЕРЖАНТ ГВАРДИИ\nБыл бы гвардии он завтра ж капитан.\nКняжнин.\n"
       "Отец мой служил.\n\n\nГЛАВА II\nВОЖАТЫЙ\nТекст.\n",
       "|", "0:ГЛАВА I|СЕРЖАНТ ГВАРДИИ / 0:ГЛАВА II|ВОЖАТЫЙ", "EAP/P", ""},
      {"author and title apart, a genre word", "Николай Северов\n\nМАЯК НА ОТМЕЛИ\n\n\nПовесть\n"
       "Текст.\n", "Николай Северов|МАЯК НА ОТМЕЛИ", "0:Повесть", "P", ""},
      {"author and title on one line",
       "Николай Северов. Маяк на отмели\n\n\nГЛАВА I\nТекст.\n",
       "Николай Северов|Маяк на отмели", "0:ГЛАВА I", "P", ""},
      {"a first sentence is no author and title",
       "Вечер Тихий. Все спали.\nТекст.\n", "|", "0:", "PP", ""},
      {"text before the first heading, then a heading word and stars",
       "Вступительный абзац, не имя автора.\n\n\nПролог\nТекст.\n\n\n* * *\nЕще.\n",
       "|", "0: / 0:Пролог / 0:* * *", "P/P/P", ""},
      {"a footnote linked from its mark",
       "Он сказал слово* и ушел, и другое**.\n______________\n* Первое примечание.\n"
       "** Второе,\nв две строки.\n\nДальше текст.\n",
       "|", "0:", "PP",
       "*=Первое примечание. <- Он сказал слово{*} и ушел, и другое**. / "
       "**=Второе,\nв две строки. <- Он сказал слово* и ушел, и другое{**}."},
      {"a closing notes section linked in order",
       "Слово[1] и еще слово[2].\nИ снова[1] не в счет.\n\n\nПримечания\n[1] Первое.\n[2] Второе.\n",
       "|", "0:", "PP",
       "[1]=Первое. <- Слово{[1]} и еще слово[2]. / [2]=Второе. <- Слово[1] и еще слово{[2]}."},
      {"a number set apart over a footnote is a note",
       "\n\n\nГлава первая\nПриехал pour etre outchitel 1, не очень понимая.\n\n\n1\n"
       "чтобы стать учителем (франц.).\n\n\nГлава вторая\nТекст.\n",
       "|", "0:Глава первая / 0:Глава вторая", "P/P",
       "1=чтобы стать учителем (франц.). <- Приехал pour etre outchitel {1}, не очень понимая."},
      {"a footnote whose mark stands nowhere stays unlinked",
       "Текст без знаков.\n______________\n* Сноска.\n", "|", "0:", "P", "*=Сноска."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = ModelOf(c.text);
    EXPECT_EQ(Text(*m, m->model.author) + "|" + Text(*m, m->model.title), c.title);
    EXPECT_EQ(Sections(*m), c.sections);
    EXPECT_EQ(Kinds(*m), c.kinds);
    EXPECT_EQ(Notes(*m), c.notes);
  }
}

TEST(BookModelTest, VerseIsTheLinesTheLayoutKept) {
  // Eight lines with text and one empty line, so each expectation below has eight letters; the
  // empty line shows only as the S after it.
  const char* const kText =
      "Проза, длинный абзац.\nМой дядя самых честных правил,\nКогда не в шутку занемог,\n\n"
      "Он уважать себя заставил\nИ лучше выдумать не мог.\nПроза снова.\nОдна строка.\n"
      "Проза в конце.\n";
  const struct {
    const char* name;
    // In the case with a dropped line, the unmatched one does not break the poem: the lines around
    // it still give "Vv". The second stanza was not kept there and stays prose.
    std::vector<std::string> kept;
    const char* kinds;
  } cases[] = {
      {"none told: all prose", {}, "PPPPPPPP"},
      {"two stanzas, an empty line between",
       {"Мой дядя самых честных правил,", "Когда не в шутку занемог,",
        "Он уважать себя заставил", "И лучше выдумать не мог."},
       "PVvSvPPP"},
      {"a kept line the cleanup dropped is passed over",
       {"Мой дядя самых честных правил,", "Строка, которой больше нет,",
        "Когда не в шутку занемог,"},
       "PVvPPPPP"},
      {"a single kept line is no poem", {"Одна строка."}, "PPPPPPPP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeptLines kept;
    Keep(&kept, c.kept);
    const auto m = ModelOf(kText, &kept);
    EXPECT_EQ(Kinds(*m), c.kinds);
  }
}

TEST(BookModelTest, EmptyText) {
  // Even no text at all gives one untitled section, and the file title comes from the name ModelOf
  // passes, not from the text.
  const auto m = ModelOf("");
  EXPECT_EQ(Sections(*m), "0:");
  EXPECT_EQ(m->model.file_title, "book");
}

}  // namespace
