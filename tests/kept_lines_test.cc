/*
 * Checks the signatures that identify lines by their letters, and the record of them that the
 * layout pass fills for verse it leaves unjoined. Text is written in UTF-8 and turned into cp866
 * first, since both work on cp866 bytes.
 */
#include "passes/layout/kept_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "passes/layout/layout.h"
#include "tests/test_support.h"

namespace {

TEST(KeptLinesTest, SignaturesAreTheFirstLetters) {
  const struct {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"signs, digits and blanks passed over", "- \"Мой дядя", "Мой, 12 дядя", true},
      {"a hyphen mark inside a word", "Мо-й дядя", "Мой дядя", true},
      {"another word", "Мой дядя", "Моя тетя", false},
      {"case counts", "Мой дядя", "мой дядя", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = Cp866FromUtf8(c.a);
    const std::string b = Cp866FromUtf8(c.b);
    // Only equality is compared, so the test does not pin the signature values themselves.
    EXPECT_EQ(LineSignature(reinterpret_cast<const uint8_t*>(a.data()), a.size()) ==
                  LineSignature(reinterpret_cast<const uint8_t*>(b.data()), b.size()),
              c.same);
  }
  // With no letter among the 8 bytes, the signature is 0.
  EXPECT_EQ(LineSignature(reinterpret_cast<const uint8_t*>("* * * 12"), 8), 0u);
}

TEST(KeptLinesTest, TheLayoutNotesTheVerseItKeepsAndNothingElse) {
  // Hard-wrapped prose with a poem set flush in it: the poem's lines are
  // kept, the prose's joined lines are not noted.
  std::string book;
  for (int i = 0; i < 12; ++i) {
    book += "     Проза идет своим чередом, строка за строкой, и ее строки\n"
            "сложены в абзац, который кончается здесь.\n";
  }
  book += "Мой дядя самых честных правил,\nКогда не в шутку занемог,\n"
          "Он уважать себя заставил\nИ лучше выдумать не мог.\n";
  // In all 24 + 4 + 12 = 40 lines, 18 of them indented: far too many paragraph starts for the book
  // to be read as flush.
  for (int i = 0; i < 6; ++i) {
    book += "     Проза идет своим чередом, строка за строкой, и ее строки\n"
            "сложены в абзац, который кончается здесь.\n";
  }
  WorkingTexts texts;
  const std::string cp866 = Cp866FromUtf8(book);
  ASSERT_TRUE(LoadTexts(texts, reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size()));
  KeptLines kept;
  NormalizeLayout(texts, &kept);
  ASSERT_FALSE(kept.failed);
  // One entry for each verse line. An assertion, because signatures[0] is read next.
  ASSERT_EQ(kept.count, 4u);
  const std::string first = Cp866FromUtf8("Мой дядя");
  // Seven letters are enough to match the whole verse line, so the signature must not depend on
  // later ones.
  EXPECT_EQ(kept.signatures[0],
            LineSignature(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
  // Without a record the text is the same.
  WorkingTexts plain;
  // Loaded afresh from the same bytes, as the pass has already changed the first texts.
  ASSERT_TRUE(LoadTexts(plain, reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size()));
  NormalizeLayout(plain);
  EXPECT_EQ(TargetString(plain), TargetString(texts));
}

}  // namespace
