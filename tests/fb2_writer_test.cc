/*
 * Writes small tagged texts out as FB2 and checks that the expected pieces of markup stand in the
 * right order. Fb2Of takes a text through the whole path, from tagged UTF-8 to cp866 with its
 * record, then to the book model and the XML string; ExpectInOrder then walks that string once
 * from front to back. The first test also has xmllint read the result where it is installed.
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

// The FB2 of a cleaned text with its record (UTF-8 here, tagged as
// MakeRecordedText reads it; cp866 to the model).
std::string Fb2Of(const std::string& tagged) {
  std::string cp866;
  BookRecord record;
  MakeRecordedText(tagged, &cp866, &record);
  BookModel model;
  // EXPECT and not ASSERT, because this function returns a value. The name holds characters that
  // XML must escape, and it becomes the book's title when the text has none, as in the first test.
  EXPECT_TRUE(MakeBookModel(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(), &record,
                            "a <b> & \"c\"", &model));
  std::string fb2;
  ByteSink sink(Collect, &fb2);
  WriteFb2(model, "2024-05-06", sink);
  // The string is complete only after the flush, so it must come before the return.
  FlushSink(sink);
  return fb2;
}

// Whether each piece stands in `text`, in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    // The search starts after the previous match, so a repeated piece such as "</section>" must be
    // found again further on. The first occurrence is taken, and a piece that stands only earlier
    // counts as missing.
    const std::size_t found = text.find(piece, at);
    // ASSERT leaves just this helper; the calling test goes on with its later checks.
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << piece << "\nin "
                                        << text;
    at = found + piece.size();
  }
}

TEST(Fb2WriterTest, SectionsPoemsNotesAndEscaping) {
  const std::string fb2 = Fb2Of(
      "@p0 Часть первая\n\n\n@c1 Глава 1\nЦена <5> & \"дешево\"*, сказал продавец и отвернулся к "
      "окну, где шел дождь.\n@~ Мой дядя самых честных правил,\n@~ Когда не в шутку занемог,\n"
      "@_ ______________\n@* * Сноска & <пояснение>.\n@* ** Сноска без знака в тексте.\n\n\n\n"
      "@c1 Глава 2\nТекст.\n\n\n@p0 Часть вторая\nТолько текст.\n");
  // Only pieces that must touch are joined in one string; between separate ones other markup may
  // stand. The closing tags before the second part show nesting: one ends the chapter, the next
  // the part around it.
  ExpectInOrder(fb2, {
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"",
      "<book-title>a &lt;b&gt; &amp; &quot;c&quot;</book-title>", "<lang>ru</lang>",
      "<program-used>", "<date value=\"2024-05-06\">", "<id>verna-",
      "<body>", "<section>\n<title>\n<p>Часть первая</p>",
      "<section>\n<title>\n<p>Глава 1</p>",
      "<p>Цена &lt;5&gt; &amp; &quot;дешево&quot;<a l:href=\"#n1\" type=\"note\">*</a>, сказал",
      "<poem><stanza>\n<v>Мой дядя самых честных правил,</v>\n<v>Когда не в шутку занемог,</v>\n"
      "</stanza></poem>",
      // A footnote no mark links to stays where the book had it, a linked
      // one is in the notes' body.
      "<p>** Сноска без знака в тексте.</p>\n</section>\n<section>\n<title>\n<p>Глава 2</p>",
      "</section>\n</section>\n<section>\n<title>\n<p>Часть вторая</p>\n</title>\n"
      "<p>Только текст.</p>\n</section>\n</body>",
      "<body name=\"notes\">", "<section id=\"n1\">\n<title><p>*</p></title>\n"
      "<p>Сноска &amp; &lt;пояснение&gt;.</p>", "</FictionBook>\n"});
  // Of the two footnotes only the first has its mark in the text, so n1 is the only number given
  // out.
  EXPECT_EQ(fb2.find("id=\"n2\""), std::string::npos);

  if (!std::ifstream(kXmllint).good()) GTEST_SKIP() << "no xmllint to read it";
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/book.fb2", fb2);
  const ChildResult lint = RunProgram(kXmllint, {"--noout", "book.fb2"}, folder);
  EXPECT_EQ(lint.exit_status, 0) << lint.output;
}

TEST(Fb2WriterTest, SectionTextBeforeItsSubsectionsIsASectionOfItsOwn) {
  // A section holds sections or text, not both; its empty leaf gets an empty line.
  const std::string fb2 = Fb2Of(
      "@p0 Часть первая\nВступление к части, длинное, без источника и не эпиграф.\n"
      "И второй абзац, тоже длинный, чтобы не стать девизом части книги.\n"
      "Третий абзац.\nЧетвертый абзац.\nПятый абзац.\n\n\n@c1 Глава 1\n\n\n@c1 Глава 2\nТекст.\n");
  // The five paragraphs before the first chapter get a section without a title, which closes
  // before the chapter's own section opens. Chapter 1 has no text, so it shows the empty line.
  ExpectInOrder(fb2, {"<p>Часть первая</p>\n</title>\n<section>\n<p>Вступление",
                      "<p>Пятый абзац.</p>\n</section>\n<section>\n<title>\n<p>Глава 1</p>\n"
                      "</title>\n<empty-line/>\n</section>"});
}

}  // namespace
