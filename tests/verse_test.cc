// Lines that keep their ends: the shape of a line, then small books of
// each kind through the layout pass (verse, a play, a short text, a list,
// a heading between asterisks) beside prose that must still be joined, and
// the verse books of the shared corpus through the whole program.
#include "passes/layout/verse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "passes/layout/layout.h"
#include "passes/layout/layout_decision.h"
#include "tests/test_support.h"

namespace {

std::string Dos(const std::string& utf8) { return Cp866FromUtf8(utf8); }

uint8_t Shape(const std::string& utf8) {
  const std::string line = Dos(utf8);
  const auto* first = reinterpret_cast<const uint8_t*>(line.data());
  return ShapeBits(first, first + line.size() - 1);
}

struct ShapeCase {
  const char* line;  // UTF-8, from its first non-blank byte to its last
  uint8_t has;       // bits the shape has
  uint8_t lacks;     // bits it lacks
};

TEST(VerseTest, ShapesOfLines) {
  const ShapeCase cases[] = {
      {"Мой дядя самых честных правил,", kShapeOpens, kShapeLower | kShapeSpeaker},
      {"- Да, - сказал он.", kShapeOpens, kShapeLower | kShapeListItem},
      {"\"(Ах, вот как!)\"", kShapeOpens, kShapeLower},
      {"и дальше строка", kShapeLower, kShapeOpens},
      {"Слово пере-", kShapeHyphen, 0},
      {"Слово пере^", kShapeHyphen, 0},
      {"1941-", 0, kShapeHyphen},
      {"Строка - ", 0, kShapeHyphen},
      // Speakers: letters set apart, or capitals, a final period or not.
      {"Ш у й с к и й", kShapeSpeaker | kShapeOpens, 0},
      {"К н я з ь   Ш у й с к и й.", kShapeSpeaker, 0},
      {"ШУЙСКИЙ.", kShapeSpeaker, 0},
      {"БОРИС", kShapeSpeaker, 0},
      {"Борис", 0, kShapeSpeaker},
      {"Он", 0, kShapeSpeaker},
      {"А. С.", 0, kShapeSpeaker},
      {"ШУЙСКИЙ: да!", 0, kShapeSpeaker},
      // Notes and list marks.
      {"(1) турнюр", kShapeListItem, 0},
      {"[12] красавица", kShapeListItem, 0},
      {"3. пункт", kShapeListItem, 0},
      {"4) пункт", kShapeListItem, 0},
      {"-пункт", kShapeListItem, 0},
      {"*сноска", kShapeListItem, kShapeStarHeading},
      {"1941 год", 0, kShapeListItem},
      {"3.14 пи", 0, kShapeListItem},
      // Headings between asterisks hold a letter.
      {"* ЧАСТЬ ПЕРВАЯ *", kShapeStarHeading, 0},
      {"*** Глава 2 ***", kShapeStarHeading, 0},
      {"* * *", 0, kShapeStarHeading},
      {"*Примечание", 0, kShapeStarHeading},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.line);
    const uint8_t bits = Shape(c.line);
    EXPECT_EQ(bits & c.has, c.has);
    EXPECT_EQ(bits & c.lacks, 0);
  }
}

// Which lines are verse, by the shapes alone: a line's end kept is not
// enough (the prose before a poem, a flush book's replies).
TEST(VerseTest, VerseIsMarkedApartFromOtherKeptEnds) {
  const auto line = [](uint16_t size, uint8_t indent, uint8_t bits, bool ends_sentence) {
    LineShape shape;
    shape.size = size;
    shape.indent = indent;
    shape.bits = bits;
    shape.ends_sentence = ends_sentence;
    return shape;
  };
  const LineShape prose_then_poem[] = {
      line(60, 4, kShapeOpens, false), line(30, 0, kShapeLower, true),
      line(28, 0, kShapeOpens, false), line(26, 0, kShapeOpens, false),
      line(27, 0, kShapeOpens, true)};
  const LineShape replies[] = {line(20, 0, kShapeOpens, true), line(22, 0, kShapeOpens, true)};
  const LineShape flush_poem[] = {line(20, 0, kShapeOpens, false), line(22, 0, kShapeOpens, true)};
  // A reply whose first line stops short before a long word, the words
  // after it on the next line: a paragraph the indent gives, at no margin
  // and at a margin of 4.
  const LineShape reply_in_prose[] = {
      line(60, 4, kShapeOpens, false), line(40, 0, kShapeLower, true),
      line(48, 4, kShapeOpens, false), line(34, 0, kShapeOpens, true),
      line(60, 4, kShapeOpens, false), line(50, 0, kShapeLower, true)};
  const LineShape reply_at_margin[] = {
      line(60, 8, kShapeOpens, false), line(40, 4, kShapeLower, true),
      line(48, 8, kShapeOpens, false), line(34, 4, kShapeOpens, true),
      line(60, 8, kShapeOpens, false), line(50, 4, kShapeLower, true)};
  // Verse keeps its own left edge at a margin, or its blank lines.
  const LineShape poem_off_margin[] = {
      line(60, 8, kShapeOpens, false), line(40, 4, kShapeLower, true),
      line(28, 0, kShapeOpens, false), line(26, 0, kShapeOpens, true),
      line(60, 8, kShapeOpens, false), line(50, 4, kShapeLower, true)};
  LineShape blank;
  blank.bits = kShapeBlank;
  const LineShape poem_apart[] = {
      line(60, 4, kShapeOpens, false), line(40, 0, kShapeLower, true), blank,
      line(28, 0, kShapeOpens, false), line(26, 0, kShapeOpens, true), blank,
      line(60, 4, kShapeOpens, false), line(50, 0, kShapeLower, true)};
  const struct {
    const char* name;
    const LineShape* lines;
    std::size_t count;
    bool flush;
    bool marked;  // paragraphs marked by the book's indent or blank lines
    int margin;
    const char* verse;  // per line: V verse, e a kept end that is no verse, . neither
  } cases[] = {
      {"a poem after indented prose, too short to tell", prose_then_poem, 5, false, false, 0,
       ".eVVV"},
      {"a flush book's replies", replies, 2, true, false, 0, "ee"},
      {"a flush book's poem", flush_poem, 2, true, false, 0, "VV"},
      {"a reply in indented prose", reply_in_prose, 6, false, true, 0, "......"},
      {"a reply in prose at a margin", reply_at_margin, 6, false, true, 4, "......"},
      {"a poem off the margin", poem_off_margin, 6, false, true, 4, ".eVV.."},
      {"a poem between blank lines", poem_apart, 8, false, true, 0, "...VV..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VerseReading book;
    book.lines = c.lines;
    book.count = c.count;
    book.wrap_width = 64;
    book.flush = c.flush;
    book.paragraphs_marked = c.marked;
    book.margin = c.margin;
    LineMarks marks;
    MarkLines(book, &marks);
    std::string got;
    for (std::size_t i = 0; i < c.count; ++i) {
      const uint8_t mark = marks.At(i);
      got += (mark & kMarkVerse) ? 'V' : (mark & kMarkEnds) ? 'e' : '.';
    }
    EXPECT_EQ(got, c.verse);
  }
}

WorkingTexts texts;

std::string Layout(const std::string& utf8) {
  LoadSourceText(texts, Dos(utf8));
  NormalizeLayout(texts);
  FinishPass(texts);
  return Utf8FromCp866(SourceString(texts));
}

// Hard-wrapped prose of our own, indented paragraphs, at about 60 bytes:
// what a book around the verse looks like.
const std::string kWrappedProse =
    "     Дорога шла через лес, и мы ехали молча, глядя на тёмные\n"
    "ели по сторонам, на снег, лежавший на их ветвях, и на небо,\n"
    "которое понемногу светлело над вершинами деревьев.\n"
    "     Ямщик обернулся и сказал, что до станции осталось не\n"
    "больше десяти вёрст, если только метель не поднимется снова\n"
    "и не заметёт дорогу, как это было вчера вечером.\n";

// The same prose with no indent and no blank line: a flush book.
const std::string kFlushProse =
    "Дорога шла через лес, и мы ехали молча, глядя на тёмные ели по\n"
    "сторонам, на снег, лежавший на их ветвях, и на небо, которое\n"
    "понемногу светлело над вершинами деревьев. Ямщик обернулся и\n"
    "сказал, что до станции осталось не больше десяти вёрст, если\n"
    "только метель не поднимется снова и не заметёт дорогу, как это\n"
    "было вчера вечером, когда мы стояли у самой опушки и ждали.\n";

struct LayoutCase {
  const char* what;
  std::string text;   // UTF-8
  std::string shows;  // a part of the output, UTF-8
};

TEST(VerseTest, LinesKeptOrJoined) {
  const std::string stanza =
      "Над полем тихо ходит ветер,\n"
      "Трава склоняется к реке;\n";
  const std::vector<LayoutCase> cases = {
      {"a stanza of two lines in wrapped prose", kWrappedProse + stanza + kWrappedProse,
       "вечером.\nНад полем тихо ходит ветер,\nТрава склоняется к реке;\nДорога"},
      {"a stanza of two lines in a flush book", kFlushProse + stanza + kFlushProse,
       "ждали.\nНад полем тихо ходит ветер,\nТрава склоняется к реке;\nДорога"},
      {"an indented poem in wrapped prose, stanzas apart",
       kWrappedProse + "          Над полем тихо ходит ветер,\n          Трава склоняется к реке;\n\n"
                       "          Не спит на ветке старый кречет,\n          Огонь мерцает вдалеке.\n" +
           kWrappedProse,
       "к реке;\n\nНе спит на ветке старый кречет,\nОгонь мерцает вдалеке.\nДорога"},
      {"a prose paragraph whose last line is short", kWrappedProse + kWrappedProse,
       "вершинами деревьев.\nЯмщик обернулся и сказал, что до станции осталось не больше"},
      {"a one-word line in prose",
       "     Мы выехали рано утром из города, который назывался\nМосква\nи долго ещё видели "
       "его купола за спиной.\n" + kWrappedProse,
       "назывался Москва и долго"},
      {"verse with a hyphen at a line end",
       kWrappedProse + "Над полем тихо ходит ветер,\nТрава склоняет-\nся к реке;\nНе спит на ветке "
                       "старый кречет,\nОгонь мерцает вдалеке.\n" + kWrappedProse,
       "вечером.\nНад полем тихо ходит ветер,\nТрава склоняет^ся к реке;\nНе спит"},
      {"a play's names letter-spaced and in capitals, in flush prose",
       kFlushProse + "Ш у й с к и й\n" + kFlushProse + "ВОРОТЫНСКИЙ.\n" + kFlushProse,
       "ждали.\nШ у й с к и й\nДорога шла"},
      {"a name in capitals", kFlushProse + "ВОРОТЫНСКИЙ.\n" + kFlushProse,
       "ждали.\nВОРОТЫНСКИЙ.\nДорога шла"},
      {"a list of notes at a margin",
       "  " + kFlushProse.substr(0, 62) + "  Примечания к этой главе таковы, их несколько:\n"
       "  (1) турнюр\n  (2) красавица, что ходила в нём\n  (3) дорожная шуба\n" +
           kFlushProse,
       "таковы, их несколько:\n(1) турнюр\n(2) красавица, что ходила в нём\n(3) дорожная шуба\n"},
      {"a reply and the words after it in a book of indented paragraphs",
       kWrappedProse + kWrappedProse + kWrappedProse +
           "     - И будто у вас нет других друзей, кроме Алексея? - спросила\n"
           "Крутицкая, - может ли это быть?\n" + kWrappedProse,
       "спросила Крутицкая, - может ли это быть?\nДорога"},
      {"a stanza between blank lines in a book of indented paragraphs",
       kWrappedProse + kWrappedProse + kWrappedProse + "\n" + stanza + "\n" + kWrappedProse,
       "вечером.\nНад полем тихо ходит ветер,\nТрава склоняется к реке;\n"},
      {"a table's rows cut by runs of blanks",
       kWrappedProse + "1865      6600,6      5835,8\n1866      6568,4      8804,1\n"
                       "1867      9302,2      4910,5\n" + kWrappedProse,
       "вечером.\n1865 6600,6 5835,8\n1866 6568,4 8804,1\n1867 9302,2 4910,5\nДорога"},
      {"short lines of numbers", kWrappedProse + "1865 6600,6\n1866 6568,4\n" + kWrappedProse,
       "вечером.\n1865 6600,6\n1866 6568,4\nДорога"},
      {"justified prose, three blanks at other columns",
       "     Дорога   шла через лес, и мы ехали молча, глядя на тёмные\n"
       "ели по сторонам,   на снег, лежавший на их ветвях, и на небо,\n"
       "которое понемногу   светлело над вершинами деревьев.\n",
       "Дорога шла через лес, и мы ехали молча, глядя на тёмные ели по сторонам, на снег, "
       "лежавший на их ветвях, и на небо, которое понемногу светлело"},
      {"a heading between asterisks", kWrappedProse + "\n* ЧАСТЬ ПЕРВАЯ *\n\n" + kWrappedProse,
       "вечером.\n* ЧАСТЬ ПЕРВАЯ *\n"},
      {"a footnote is still one", kWrappedProse + "\n*Примечание автора.\n",
       "вечером.\n" + std::string(14, '_') + "\n*Примечание автора.\n"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = Layout(c.text);
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
  }
}

TEST(VerseTest, BooksThatAreNotWrappedKeepEveryLine) {
  // A verse book: stanzas between blank lines, a heading, a prose note a
  // paragraph a line; then a short text saved a paragraph a line.
  const std::string verse =
      "Глава первая\n\nI\n\nНад полем тихо ходит ветер,\n  Трава склоняется к реке;\n"
      "Не спит на ветке старый кре-\nчет, огонь мерцает вдалеке.\n\n\n"
      "Горит звезда над спящим бором,\nИ тихо в поле, и темно,\nИ только ветер разговором\n"
      "Стучит в закрытое окно.\n\n"
      "Идут дожди, и дни короче,\nИ ночь длиннее с каждым днём.\n\n"
      "Примечание: эти стихи написаны для проверки, их длинная строка прозы, что длиннее любой строки стиха, остаётся целой.\n";
  const std::string verse_out =
      "Глава первая\n\nI\n\nНад полем тихо ходит ветер,\nТрава склоняется к реке;\n"
      "Не спит на ветке старый кре^чет, огонь мерцает вдалеке.\n\n"
      "Горит звезда над спящим бором,\nИ тихо в поле, и темно,\nИ только ветер разговором\n"
      "Стучит в закрытое окно.\n\n"
      "Идут дожди, и дни короче,\nИ ночь длиннее с каждым днём.\n"
      "Примечание: эти стихи написаны для проверки, их длинная строка прозы, что длиннее любой строки стиха, остаётся целой.\n";
  EXPECT_EQ(Layout(verse), verse_out);
  const std::string short_text =
      "Автор\nНазвание\nВечер был тихий, и над рекой стоял туман, в котором тонули ивы.\n"
      "Лодка шла медленно.\nНикто не говорил ни слова, пока мы не пристали к берегу.\n";
  EXPECT_EQ(Layout(short_text), short_text);
  // A short hard-wrapped text is unwrapped as ever.
  EXPECT_EQ(Layout("Вечер был тихий, и над рекой стоял\nтуман, в котором тонули ивы.\n"),
            "Вечер был тихий, и над рекой стоял туман, в котором тонули ивы.\n");
}

TEST(VerseTest, TheDecisionSaysWhichBooksKeepTheirLines) {
  const auto decide = [](const std::string& utf8) {
    const std::string text = Dos(utf8);
    return DecideBookLayout(reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<int64_t>(text.size()));
  };
  std::string verse;
  std::string prose;
  for (int i = 0; i < 30; ++i) verse += i % 2 ? "Трава склоняется к реке;\n" : "Над полем ветер,\n";
  for (int i = 0; i < 30; ++i) prose += "Шла дорога через лес, и мы ехали\nмолча.\n";
  EXPECT_TRUE(decide(verse).lines_kept);
  EXPECT_FALSE(decide(verse).flush);
  EXPECT_FALSE(decide(prose).lines_kept);
  EXPECT_FALSE(decide("Один\nДва\n").lines_kept);  // too few lines to tell
  EXPECT_FALSE(decide(std::string(300, 'x') + "\n" + verse).lines_kept);
}

// UTF-8 without its combining marks (a stress mark), which cp1251 lacks
// and a library's cp1251 file leaves out.
std::string WithoutCombiningMarks(const std::string& utf8) {
  std::string kept;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if ((lead == 0xCC || lead == 0xCD) && i + 1 < utf8.size()) {
      ++i;
      continue;
    }
    kept += utf8[i];
  }
  return kept;
}

// The verse books of the shared corpus, in cp1251 with CR LF as a library
// saves them, through the whole program: every non-empty line a line.
TEST(VerseTest, CorpusVerseBooksKeepTheirLines) {
#ifdef _WIN32
  GTEST_SKIP() << "the quality tools run on the host";
#else
  const std::string tools = VERNA_SHARED "/tools/quality";
  const std::string corpus = VERNA_SHARED "/corpus/";
  if (!std::filesystem::exists(tools + "/verse_truth.py")) GTEST_SKIP() << tools << " is absent";
  const std::string folder = MakeTempFolder();
  for (const char* book : {"16_pushkin_evgenii_onegin.txt", "17_pushkin_boris_godunov.txt"}) {
    SCOPED_TRACE(book);
    const std::string path = corpus + book;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
    WriteFileBytes(folder + "/b.txt", WithCrLf(Cp1251FromUtf8(WithoutCombiningMarks(ReadFileBytes(path)))));
    const ChildResult truth =
        RunProgram("/usr/bin/python3", {tools + "/verse_truth.py", path, "b.truth.json"}, folder);
    if (truth.exit_status != 0) GTEST_SKIP() << "verse_truth.py cannot run here: " << truth.output;
    const ChildResult run = RunProgram(ProgramUnderTest(), {"b.txt"}, folder, "",
                                       {"VERNA_REGISTRY=/nonexistent"});
    ASSERT_EQ(run.exit_status, 0);
    const ChildResult scored =
        RunProgram("/usr/bin/python3", {tools + "/score.py", "b.truth.json", "b.out", "--encoding",
                                        "cp866", "--json-only"},
                   folder);
    ASSERT_EQ(scored.exit_status, 0) << scored.output;
    const double f1 = JsonNumberAfter(scored.output, "paragraphs", "f1");
    EXPECT_GE(f1, 0.99);
    std::cout << book << ": line F1 " << f1 << "\n";
  }
  std::filesystem::remove_all(folder);
#endif
}

}  // namespace
