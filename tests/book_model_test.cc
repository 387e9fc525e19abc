/*
 * Builds book models from small texts and compares them, rendered as short strings, with what is
 * expected. ModelOf has MakeRecordedText turn a tagged text into cp866 bytes and a record of what
 * its lines are, and MakeBookModel works from both. Sections, Kinds and Notes then walk the model
 * and cut its spans out of those same bytes. The last two tests cover a missing record and an
 * empty text.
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
  // Filled before the model is built and left alone afterwards: the spans count bytes of this
  // string, so an edit would shift what they name.
  std::string cp866;
  BookModel model;
};

// Cuts in cp866, where a letter is one byte, and converts only the piece: the same offsets in
// UTF-8 would fall inside Cyrillic letters. An empty span gives an empty string; an offset past
// the end makes substr throw.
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
      if (c == '\n') c = '|';
    }
    out += std::to_string(section.level) + ":" + title;
  }
  return out;
}

// Each section's blocks as letters: P paragraph, E epigraph line, A its
// source, V a poem's first line, S a stanza's, v any other verse line, * a
// break between scenes, N a speaker's name.
std::string Kinds(const Modelled& m) {
  std::string out;
  for (const BookSection& section : m.model.sections) {
    // A section without blocks shows as nothing between two slashes, as "Часть вторая" does in
    // "E/PP/P//P". If the first section were empty, its slash would be missing too, since nothing
    // has been written yet.
    if (!out.empty()) out += "/";
    for (std::size_t b = section.first_block; b < section.end_block; ++b) {
      const BookBlock& block = m.model.blocks[b];
      switch (block.kind) {
        case BlockKind::kParagraph: out += 'P'; break;
        case BlockKind::kEpigraph: out += 'E'; break;
        case BlockKind::kEpigraphSource: out += 'A'; break;
        case BlockKind::kBreak: out += '*'; break;
        case BlockKind::kSpeaker: out += 'N'; break;
        case BlockKind::kVerse:
          // The poem's start is asked first, so a line with both flags shows as V, not S.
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
      if (link.note != n) continue;
      // A link's offset counts from the start of its block, not of the whole text, so the block is
      // cut out first. In "Слово[1] и еще[2], снова [1]." the first link has offset 5 and length
      // 3, giving "Слово{[1]}"; the later "[1]" has no link and stays bare.
      const std::string text = m.cp866.substr(m.model.blocks[link.block].text.offset,
                                              m.model.blocks[link.block].text.length);
      out += " <- " + Utf8FromCp866(text.substr(0, link.offset)) + "{" +
             Utf8FromCp866(text.substr(link.offset, link.length)) + "}" +
             Utf8FromCp866(text.substr(link.offset + link.length));
    }
  }
  return out;
}

// The model of a cleaned text made with its record (tags as
// MakeRecordedText reads them).
std::unique_ptr<Modelled> ModelOf(const std::string& tagged) {
  auto m = std::make_unique<Modelled>();
  BookRecord record;
  MakeRecordedText(tagged, &m->cp866, &record);
  // Not an ASSERT, since those return without a value and this function has one to return. After a
  // failure the caller still compares whatever the model holds, so expect further mismatches from
  // the same case.
  EXPECT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(m->cp866.data()), m->cp866.size(),
                            &record, "book", &m->model));
  return m;
}

TEST(BookModelTest, SectionsNotesAndEpigraphsFromTheCleanedText) {
  const struct {
    const char* name;
    const char* text;
    const char* title;  // "author|title"
    // A bare "0:" is the untitled section that holds text standing before the first heading, or
    // the whole book if no heading opens a section. An author and title over the first heading
    // make no such section.
    const char* sections;
    // Lines that were taken as notes, and the rule above them, leave no letter. Dates and stanza
    // numbers do: "PPPVv" is the letter's line, "1833", "II" and two lines of verse.
    const char* kinds;
    // Empty when no note was made. A footnote without a mark in the text then remains a paragraph:
    // "Текст без знаков." and "* Сноска." give "PP", while the rule between them is dropped.
    const char* notes;
  } cases[] = {
      {"parts holding chapters, a part's motto",
       "Лев Толстой\nАнна Каренина\n\n\n@p0 Часть первая\nМне отмщение\n\n\n@n1 I\n"
       "Все семьи похожи.\nВсе смешалось в доме.\n\n\n@n1 II\nТри.\n\n\n@p0 Часть вторая\n\n\n"
       "@n1 I\nЧетыре.\n",
       "Лев Толстой|Анна Каренина", "0:Часть первая / 1:I / 1:II / 0:Часть вторая / 1:I",
       "E/PP/P//P", ""},
      {"chapters with a subtitle and an epigraph, the title from the file name",
       "@c0 ГЛАВА I\nСЕРЖАНТ ГВАРДИИ\nБыл бы гвардии он завтра ж капитан.\nКняжнин.\n"
       "Отец мой служил.\n\n\n@c0 ГЛАВА II\nВОЖАТЫЙ\nТекст.\n",
       "|", "0:ГЛАВА I|СЕРЖАНТ ГВАРДИИ / 0:ГЛАВА II|ВОЖАТЫЙ", "EAP/P", ""},
      {"author and title apart, a genre word", "Николай Северов\n\nМАЯК НА ОТМЕЛИ\n\n\n@w0 Повесть\n"
       "Текст.\n", "Николай Северов|МАЯК НА ОТМЕЛИ", "0:Повесть", "P", ""},
      {"author and title on one line",
       "Николай Северов. Маяк на отмели\n\n\n@c0 ГЛАВА I\nТекст.\n",
       "Николай Северов|Маяк на отмели", "0:ГЛАВА I", "P", ""},
      {"a title alone over the first heading", "Маяк на отмели\n\n\n@n0 I\nТекст.\n",
       "|Маяк на отмели", "0:I", "P", ""},
      {"a first sentence is no author and title",
       "Вечер Тихий. Все спали.\nТекст.\n", "|", "0:", "PP", ""},
      {"text before the first heading, then a heading word; stars break it, no section",
       "Вступительный абзац, не имя автора.\n\n\n@w0 Пролог\nТекст.\n\n\n@s0 * * *\nЕще.\n",
       "|", "0: / 0:Пролог", "P/P*P", ""},
      {"a date and a stanza's number head no section",
       "@c0 Глава 1\nПисьмо.\n\n\n@d0 1833\n\n\n@t0 II\n@~ Мой дядя самых честных правил,\n"
       "@~ Когда не в шутку занемог,\n",
       "|", "0:Глава 1", "PPPVv", ""},
      {"closing notes under their numbers, linked from bracketed marks in order",
       "Слово[1] и еще[2], снова [1].\n\n\n@N0 Примечания\n@o0 1\nПервое.\n@o0 2\nВторое,\n"
       "в две строки.\n",
       "|", "0:", "P",
       "1=Первое. <- Слово{[1]} и еще[2], снова [1]. / "
       "2=Второе,\nв две строки. <- Слово[1] и еще{[2]}, снова [1]."},
      {"a footnote linked from its mark",
       "Он сказал слово* и ушел, и другое**.\n@_ ______________\n@* * Первое примечание.\n"
       "@* ** Второе,\nв две строки.\n\nДальше текст.\n",
       "|", "0:", "PP",
       "*=Первое примечание. <- Он сказал слово{*} и ушел, и другое**. / "
       "**=Второе,\nв две строки. <- Он сказал слово* и ушел, и другое{**}."},
      {"a closing notes section linked in order",
       "Слово[1] и еще слово[2].\nИ снова[1] не в счет.\n\n\n@N0 Примечания\n[1] Первое.\n"
       "[2] Второе.\n",
       "|", "0:", "PP",
       "[1]=Первое. <- Слово{[1]} и еще слово[2]. / [2]=Второе. <- Слово[1] и еще слово{[2]}."},
      {"a number set apart over a footnote is a note",
       "@c0 Глава первая\nПриехал pour etre outchitel 1, не очень понимая.\n\n\n@n1 1\n"
       "чтобы стать учителем (франц.).\n\n\n@c0 Глава вторая\nТекст.\n",
       "|", "0:Глава первая / 0:Глава вторая", "P/P",
       "1=чтобы стать учителем (франц.). <- Приехал pour etre outchitel {1}, не очень понимая."},
      {"a footnote whose mark stands nowhere stays in the text, where the book had it",
       "Текст без знаков.\n@_ ______________\n@* * Сноска.\n", "|", "0:", "PP", ""},
      {"a scene break the layout took for a footnote is no note",
       "Слово* в тексте.\n@_ ______________\n* * * Потом он ушел.\n", "|", "0:", "PP", ""},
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

// Only lines tagged "@~" can become verse, and it takes two in a row. The slash in "@~/" ends a
// stanza but keeps the poem open over the empty line, so the next line is S, as in "PVvSvP".
// Without the slash the empty line closes the poem and the next line is V, as in "VvVv".
TEST(BookModelTest, VerseIsTheLinesTheLayoutKept) {
  const struct {
    const char* name;
    const char* text;
    const char* kinds;
  } cases[] = {
      {"none recorded: all prose",
       "Проза.\nМой дядя самых честных правил,\nКогда не в шутку занемог,\nПроза.\n", "PPPP"},
      {"two stanzas, the record ending the first",
       "Проза, длинный абзац.\n@~ Мой дядя самых честных правил,\n@~/ Когда не в шутку занемог,\n"
       "\n@~ Он уважать себя заставил\n@~ И лучше выдумать не мог.\nПроза снова.\n",
       "PVvSvP"},
      {"an empty line that ends no stanza ends the poem",
       "@~ Мой дядя самых честных правил,\n@~ Когда не в шутку занемог,\n\n"
       "@~ Он уважать себя заставил\n@~ И лучше выдумать не мог.\n",
       "VvVv"},
      {"a single kept line is no poem", "Проза.\n@~ Одна строка.\nПроза.\n", "PPP"},
      {"a speaker's name is a paragraph between speeches",
       "@S ГОЛОС\n@~ Мой дядя самых честных правил,\n@~ Когда не в шутку занемог,\n@S ДРУГОЙ\n"
       "@~ Он уважать себя заставил\n@~ И лучше выдумать не мог.\n",
       "NVvNVv"},
      {"a heading among kept lines is a heading",
       "@~ Мой дядя самых честных правил,\n@~ Когда не в шутку занемог,\n\n\n@n0 II\n"
       "@~ Он уважать себя заставил\n@~ И лучше выдумать не мог.\n",
       "Vv/Vv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = ModelOf(c.text);
    EXPECT_EQ(Kinds(*m), c.kinds);
  }
}

TEST(BookModelTest, WithoutARecordTheTextIsParagraphs) {
  // What the record does not say the model does not guess: a line that
  // reads as a heading, a rule, a note stay paragraphs.
  const std::string cp866 = Cp866FromUtf8("Текст*.\n\n\nГлава 1\n______________\n* Сноска.\n");
  Modelled m;
  m.cp866 = cp866;
  // Called directly because ModelOf always passes a record, and here there must be none.
  ASSERT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(m.cp866.data()), m.cp866.size(),
                            nullptr, "book", &m.model));
  EXPECT_EQ(Sections(m), "0:");
  // One letter for each line that has text: "Текст*.", "Глава 1", the rule and "* Сноска."; the
  // two empty lines make no block.
  EXPECT_EQ(Kinds(m), "PPPP");
  EXPECT_EQ(Notes(m), "");
}

TEST(BookModelTest, EmptyText) {
  const auto m = ModelOf("");
  // Even an empty text has one section, untitled and at level 0, so callers find a section here
  // too.
  EXPECT_EQ(Sections(*m), "0:");
  EXPECT_EQ(m->model.file_title, "book");
}

}  // namespace
