/*
 * Turns short texts into FB2 and looks for pieces of markup in the output. Fb2Of does the whole
 * trip: UTF-8 to cp866, then the book model, then WriteFb2 into a sink that fills a string.
 * ExpectInOrder checks that the pieces follow one another, which shows the nesting of sections,
 * the poem, the notes and the escaping. The first test also has xmllint parse the result where
 * that program is present.
 */
#include "ebook/fb2_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

constexpr char kXmllint[] = "/usr/bin/xmllint";

bool Collect(void* context, const uint8_t* bytes, std::size_t length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), length);
  return true;
}

// The FB2 of a cleaned text (UTF-8 here, cp866 to the model).
std::string Fb2Of(const std::string& utf8, const KeptLines* kept = nullptr) {
  const std::string cp866 = Cp866FromUtf8(utf8);
  BookModel model;
  // The fallback title holds <, >, & and quotes, so its place in the output shows whether they are
  // escaped. EXPECT is used because a function that returns a value cannot use ASSERT.
  EXPECT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(), kept,
                            "a <b> & \"c\"", &model));
  std::string fb2;
  ByteSink sink(Collect, &fb2);
  WriteFb2(model, "2024-05-06", sink);
  // Must come before the return, as the sink may still hold bytes that are not yet in `fb2`.
  FlushSink(sink);
  return fb2;
}

// Whether each piece stands in `text`, in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << piece << "\nin "
                                        << text;
    // The next search starts behind this piece, so pieces cannot overlap and a repeated one needs
    // a second occurrence. A failed ASSERT leaves only this helper; the calling test goes on.
    at = found + piece.size();
  }
}

TEST(Fb2WriterTest, SectionsPoemsNotesAndEscaping) {
  KeptLines kept;
  for (const char* line : {"Мой дядя самых честных правил,", "Когда не в шутку занемог,"}) {
    const std::string cp866 = Cp866FromUtf8(std::string(line) + "\n");
    // The line is given by two lengths, without its newline and with it. Its bytes are cp866, the
    // encoding in which the model gets the same line.
    NoteKeptLine(&kept, reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size() - 1,
                 cp866.size());
  }
  const std::string fb2 = Fb2Of(
      "\n\n\nЧасть первая\n\n\nГлава 1\nЦена <5> & \"дешево\"*, сказал продавец и отвернулся к "
      "окну, где шел дождь.\nМой дядя самых честных правил,\nКогда не в шутку занемог,\n"
      "______________\n* Сноска & <пояснение>.\n** Сноска без знака в тексте.\n\n\n\nГлава 2\n"
      "Текст.\n\n\nЧасть вторая\nТолько текст.\n",
      &kept);
  // Where closing and opening tags share one piece, nothing may stand between them; between
  // separate pieces other text is allowed.
  ExpectInOrder(fb2, {
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"",
      "<book-title>a &lt;b&gt; &amp; &quot;c&quot;</book-title>", "<lang>ru</lang>",
      "<program-used>", "<date value=\"2024-05-06\">", "<id>verna-",
      "<body>", "<section>\n<title>\n<p>Часть первая</p>",
      "<section>\n<title>\n<p>Глава 1</p>",
      "<p>Цена &lt;5&gt; &amp; &quot;дешево&quot;<a l:href=\"#n1\" type=\"note\">*</a>, сказал",
      "<poem><stanza>\n<v>Мой дядя самых честных правил,</v>\n<v>Когда не в шутку занемог,</v>\n"
      "</stanza></poem>", "</section>\n<section>\n<title>\n<p>Глава 2</p>",
      "</section>\n</section>\n<section>\n<title>\n<p>Часть вторая</p>\n</title>\n"
      "<p>Только текст.</p>\n</section>\n",
      // A note no mark links to closes the book's body, a linked one is in
      // the notes' body.
      "<section>\n<title><p>Примечания</p></title>\n<p>** Сноска без знака в тексте.</p>\n"
      "</section>\n</body>",
      "<body name=\"notes\">", "<section id=\"n1\">\n<title><p>*</p></title>\n"
      "<p>Сноска &amp; &lt;пояснение&gt;.</p>", "</FictionBook>\n"});
  // The second note has no mark in the text, so it must not get an id in the notes' body.
  EXPECT_EQ(fb2.find("id=\"n2\""), std::string::npos);

  // Skips just the parse; the searches above have already run.
  if (!std::ifstream(kXmllint).good()) GTEST_SKIP() << "no xmllint to read it";
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.fb2", fb2);
  const ChildResult lint = RunProgram(kXmllint, {"--noout", "book.fb2"}, folder);
  EXPECT_EQ(lint.exit_status, 0) << lint.output;
}

TEST(Fb2WriterTest, SectionTextBeforeItsSubsectionsIsASectionOfItsOwn) {
  // A section holds sections or text, not both; its empty leaf gets an empty line.
  const std::string fb2 = Fb2Of(
      "\n\n\nЧасть первая\nВступление к части, длинное, без источника и не эпиграф.\n"
      "И второй абзац, тоже длинный, чтобы не стать девизом части книги.\n"
      "Третий абзац.\nЧетвертый абзац.\nПятый абзац.\n\n\nГлава 1\n\n\nГлава 2\nТекст.\n");
  // The first piece shows the part's own text opening a nested section right after the title, and
  // the second shows that section closing before the first chapter begins. The chapter has a title
  // but no text, which brings the empty line.
  ExpectInOrder(fb2, {"<p>Часть первая</p>\n</title>\n<section>\n<p>Вступление",
                      "<p>Пятый абзац.</p>\n</section>\n<section>\n<title>\n<p>Глава 1</p>\n"
                      "</title>\n<empty-line/>\n</section>"});
}

}  // namespace
