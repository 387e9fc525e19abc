// The Russian speller module (libverna-proofing over Hunspell and the
// prepared dictionary), asked through SpellEngine as the dehyphenation pass
// asks it: which cp1251 forms are correct words, hyphenated ones above all,
// and what it suggests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "spell/spell_engine.h"
#include "tests/test_support.h"

// The module is built over the host's Hunspell; a build without it (the
// Windows cross build) has nothing here to test.
#ifdef VERNA_PROOFING

namespace {

class ProofingTest : public testing::Test {
 protected:
  // Hunspell takes a tenth of a second to load: one engine for the suite.
  static void SetUpTestSuite() {
    engine_ = new SpellEngine(1049, "", VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }

  static bool Accepts(SpellEngine* engine, const std::string& utf8) {
    return engine->CheckWord(Cp1251FromUtf8(utf8).c_str()) == 0;
  }

  static SpellEngine* engine_;
};

SpellEngine* ProofingTest::engine_ = nullptr;

TEST_F(ProofingTest, ModuleStarts) {
  EXPECT_EQ(engine_->Status(), SpellEngineStatus::kNoUserDictionary);  // no user dictionary named
  EXPECT_TRUE(engine_->Ready());
}

TEST_F(ProofingTest, HyphenatedWordsAndWordsBrokenInTwo) {
  struct {
    const char* word;
    bool correct;
  } cases[] = {
      // particles, prepositions, adverbs
      {"кто-то", true}, {"Кто-то", true}, {"КТО-ТО", true}, {"какой-нибудь", true},
      {"где-либо", true}, {"всё-таки", true}, {"все-таки", true}, {"давай-ка", true},
      {"да-с", true}, {"кое-что", true}, {"кой-какой", true}, {"из-за", true},
      {"из-под", true}, {"по-русски", true}, {"по-немецки", true}, {"по-моему", true},
      {"по-новому", true}, {"по-прежнему", true}, {"по-волчьи", true}, {"во-первых", true},
      {"в-третьих", true}, {"чуть-чуть", true}, {"еле-еле", true}, {"крепко-накрепко", true},
      {"видимо-невидимо", true}, {"давным-давно", true}, {"точь-в-точь", true},
      // compounds
      {"северо-запад", true}, {"юго-восточный", true}, {"темно-синий", true},
      {"бледно-голубое", true}, {"научно-технический", true}, {"русско-японская", true},
      {"детски-восторженного", true}, {"сердито-ласково", true}, {"трёх-четырёх", true},
      {"два-три", true}, {"капитана-исправника", true}, {"тренер-англичанин", true},
      {"пол-литра", true}, {"вице-президент", true}, {"генерал-губернатора", true},
      {"обер-полицмейстер", true}, {"камер-юнкер", true}, {"премьер-министр", true},
      {"кают-компанию", true}, {"Санкт-Петербург", true}, {"Нью-Йорк", true},
      {"Ростов-на-Дону", true}, {"ми-ло-сти-вый", true}, {"п-п-подличают", true},
      // syllable breaks of real words, and forms that are no words
      {"по-шёл", false}, {"при-шёл", false}, {"на-писал", false}, {"при-мер", false},
      {"за-кон", false}, {"со-рок", false}, {"до-рога", false}, {"за-то", false},
      {"так-же", false}, {"то-же", false}, {"по-дарок", false}, {"ма-ма", false},
      {"ре-ка", false}, {"пере-ход", false}, {"вы-ход", false}, {"от-вет", false},
      {"под-нял", false}, {"раз-говор", false}, {"кни-га", false}, {"ко-рова", false},
      {"мо-локо", false}, {"хо-рошо", false}, {"се-годня", false}, {"учи-тель", false},
      {"про-мелькнуло", false}, {"по-иски", false}, {"по-лосатому", false},
      {"во-дяных", false}, {"бело-снежный", false}, {"кто-", false}, {"-то", false},
      {"кто--то", false}, {"кто-ТО", false}, {"кТо-то", false},
      // names the dictionary lacks, broken in two: left to the book search
      {"Держа-вин", false}, {"Мерка-лова", false}, {"Бело-горской", false},
      {"Никит-ка", false}, {"Ле-вин", false},
      // particles after words the dictionary lacks, adverbs with short
      // adjectives, rhyming interjections, more of the list
      {"сымите-ка", true}, {"отправимтесь-ка", true}, {"третьегодни-с", true},
      {"ласково-спокойна", true}, {"весело-синя", true}, {"ай-ай-яй", true},
      {"ой-ей-ей", true}, {"трын-трава", true}, {"яхт-клубе", true}, {"эх-ма", true},
      {"Бори-с", false}, {"бе-с", false}, {"косо-лапина", false}, {"много-знаменателен", false},
      {"ку-ка-ре", false},
      // a guess for the joined form never makes a hyphenated one
      {"ку-риц", false}, {"ночле-гах", false}, {"Мироно-вой", false}, {"оста-вя", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Accepts(engine_, c.word), c.correct);
  }
}

TEST_F(ProofingTest, PlainWordsCaseAndOlderSpelling) {
  struct {
    std::string word;  // UTF-8
    bool correct;
  } cases[] = {
      {"эксперт", true}, {"уксперт", false}, {"Москва", true}, {"МОСКВА", true},
      {"москва", false}, {"ёлка", true}, {"елка", true}, {"пришёл", true}, {"пришел", true},
      // pre-reform spelling
      {"пленительнаго", true}, {"ПЛЕНИТЕЛЬНАГО", true}, {"выученныя", true},
      {"чувствуютъ", true}, {"домъ", true}, {"синяго", true}, {"разсказъ", true},
      {"безпокойство", true}, {"противуположность", true}, {"пленитильнаго", false},
      {"ъ", false},
      // "з" of a prefix before a voiceless consonant, the prefix first or after
      // other prefixes; only a prefix's
      {"безпокойный", true}, {"возпитание", true}, {"изпорченный", true},
      {"низпосланный", true}, {"розсказни", true}, {"черезполосица", true},
      {"обезкуражило", true}, {"произшествие", true}, {"Произшествие", true},
      {"ОБЕЗКУРАЖИЛО", true}, {"безразсудный", true}, {"безпокойнаго", true},
      {"безкот", false}, {"произкот", false}, {"лизток", false},
      // "-аго" for "-ого" or "-его", the reflexive "-агося" too
      {"надлежащаго", true}, {"содействующаго", true}, {"сделавшаго", true},
      {"НАДЛЕЖАЩАГО", true}, {"распоряжавшагося", true}, {"начинавшагося", true},
      {"вчерашняго", true}, {"надлежащого", false}, {"синягося", false},
      // older and colloquial endings
      {"несчастие", true}, {"бодростию", true}, {"утешенье", true}, {"показавши", true},
      {"трудилися", true},
  };
  // Asked again, a word gets the answer the module kept from the first time.
  for (int round = 1; round <= 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.word + ", round " + std::to_string(round));
      EXPECT_EQ(Accepts(engine_, c.word), c.correct);
    }
  }
  // "і", the pre-reform "и", which cp1251 holds at 0xB3 and 0xB2, and the
  // Latin "i" that stands for it once a book went through cp866.
  EXPECT_EQ(engine_->CheckWord("\xEC\xB3\xF0"), 0);   // мір
  EXPECT_EQ(engine_->CheckWord("\xD0\xEE\xF1\xF1\xB3\xFF"), 0);  // Россія
  for (const char* word : {"мiръ", "Россiя", "РОССIЯ", "ученiе", "радостiю"}) {
    EXPECT_TRUE(Accepts(engine_, word)) << word;
  }
}

// Forms the dictionary lacks whose kin it holds, and Russian names by their
// endings; misspellings and other non-words stay rejected.
TEST_F(ProofingTest, FormsTheDictionaryLacks) {
  struct {
    const char* word;
    bool correct;
  } cases[] = {
      // other cases of a noun: курица, ночлег, проволока, моление, интимность
      {"куриц", true}, {"ночлегах", true}, {"Ночлегах", true}, {"НОЧЛЕГАХ", true},
      {"проволоках", true}, {"нумерами", true}, {"молений", true}, {"воображениях", true},
      {"интимностей", true},
      // verbs: reflexive, prefixed, gerunds
      {"ощутилась", true}, {"загладится", true}, {"поиспортился", true},
      {"поподличает", true}, {"перепоганили", true}, {"оставя", true}, {"положа", true},
      {"оборотясь", true}, {"притаясь", true},
      // comparatives, не-, пре-, по- before adjectives
      {"скупее", true}, {"благонамереннейший", true}, {"небыстрые", true},
      {"невыкупленные", true}, {"пребойкие", true}, {"повиднее", true},
      // names: surnames, patronymics, diminutives
      {"Мироновой", true}, {"Тургенева", true}, {"Щербацкими", true}, {"Шаховская", true},
      {"Максимыча", true}, {"Тимофеичем", true}, {"Иоанновны", true}, {"Дунечку", true},
      {"БЕЛОБОРОДОВУ", true},
      // non-words and misspellings
      {"уксперт", false}, {"ночлегы", false}, {"спичк", false}, {"калиткы", false},
      {"полковникой", false}, {"вливя", false}, {"бюрократиями", false},
      {"пошелсь", false}, {"поуксперт", false}, {"неуксперт", false},
      // names only capitalised or in capitals, and only by a name's ending
      {"мироновой", false}, {"МиРоновой", false}, {"Кваркус", false}, {"Аов", false},
  };
  for (int round = 1; round <= 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.word) + ", round " + std::to_string(round));
      EXPECT_EQ(Accepts(engine_, c.word), c.correct);
    }
  }
}

TEST_F(ProofingTest, CorrectWordIsItsOwnFirstSuggestion) {
  for (const char* utf8 : {"эксперт", "ёлка", "Кто-то", "ПЛЕНИТЕЛЬНАГО", "из-за", "ночлегах",
                           "Мироновой"}) {
    SCOPED_TRACE(utf8);
    const std::string word = Cp1251FromUtf8(utf8);
    EXPECT_EQ(engine_->GetSuggestions(word.c_str()), 0);
    ASSERT_EQ(engine_->SuggestionCount(), 1);
    EXPECT_EQ(std::string(engine_->Suggestion(0)), word);
  }
}

TEST_F(ProofingTest, MisspeltWordGetsTheDictionarySuggestions) {
  EXPECT_EQ(engine_->GetSuggestions(Cp1251FromUtf8("уксперт").c_str()), 0);
  ASSERT_GE(engine_->SuggestionCount(), 1);
  bool found = false;
  for (int i = 0; i < engine_->SuggestionCount(); ++i) {
    found = found || std::string(engine_->Suggestion(i)) == Cp1251FromUtf8("эксперт");
  }
  EXPECT_TRUE(found);
  // A break that is no word gets no suggestion of itself.
  const std::string broken = Cp1251FromUtf8("по-шёл");
  EXPECT_EQ(engine_->GetSuggestions(broken.c_str()), 0);
  for (int i = 0; i < engine_->SuggestionCount(); ++i) {
    EXPECT_NE(std::string(engine_->Suggestion(i)), broken);
  }
}

TEST_F(ProofingTest, UserDictionary) {
  const std::string folder = MakeTempFolder();
  const std::string missing = folder + "/new/custom.dic";
  const std::string listed = folder + "/words.dic";
  WriteFileBytes(listed, "\xEF\xBB\xBFверналия\r\nАхтырцев\nшто-то\n");
  // A list that is no file would hold the start for good.
#ifndef _WIN32
  ASSERT_EQ(std::system(("mkfifo '" + folder + "/fifo.dic'").c_str()), 0);
#endif
  struct {
    const char* name;
    std::string path;
    SpellEngineStatus status;
  } cases[] = {
      // Made, with its folder, only when a word is added.
      {"missing, in a folder that does not exist", missing, SpellEngineStatus::kAllOpen},
      {"a word list", listed, SpellEngineStatus::kAllOpen},
      {"a folder", folder, SpellEngineStatus::kNoUserDictionary},
#ifndef _WIN32
      {"a FIFO", folder + "/fifo.dic", SpellEngineStatus::kNoUserDictionary},
      {"a device", "/dev/zero", SpellEngineStatus::kNoUserDictionary},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpellEngine engine(1049, c.path.c_str(), VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
    EXPECT_EQ(engine.Status(), c.status);
    EXPECT_TRUE(engine.Ready());
    EXPECT_TRUE(Accepts(&engine, "эксперт"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/new"));
  SpellEngine engine(1049, listed.c_str(), VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
  struct {
    const char* word;
    bool correct;
  } words[] = {
      {"верналия", true}, {"Верналия", true}, {"ВЕРНАЛИЯ", true}, {"вернАлия", false},
      {"Ахтырцев", true}, {"ахтырцев", false}, {"што-то", true}, {"верналии", false},
  };
  for (const auto& w : words) {
    SCOPED_TRACE(w.word);
    EXPECT_EQ(Accepts(&engine, w.word), w.correct);
  }
  std::filesystem::remove_all(folder);
}

// Words added to the user's list: correct at once and after a restart,
// each a line appended to the file (made with its folder when missing).
TEST_F(ProofingTest, WordsAddedToTheUserDictionary) {
  const std::string folder = MakeTempFolder();
  const std::string fresh = folder + "/new/custom.dic";
  const std::string unfinished = folder + "/unfinished.dic";
  WriteFileBytes(unfinished, "верналия");  // no line feed after the last word
  struct {
    const char* name;
    std::string path;
    std::vector<std::string> added;  // UTF-8
    std::string file;                // UTF-8, after the words went in
  } cases[] = {
      {"a list not yet made", fresh, {"шмурдяк", "Гофф-ман", "шмурдяк"}, "шмурдяк\nГофф-ман\n"},
      {"a last line without its line feed", unfinished, {"шмурдяк"}, "верналия\nшмурдяк\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SpellEngine engine(1049, c.path.c_str(), VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
      EXPECT_FALSE(Accepts(&engine, "шмурдяк"));
      for (const std::string& word : c.added) {
        EXPECT_EQ(engine.AddWord(Cp1251FromUtf8(word).c_str()), 0) << word;
        EXPECT_TRUE(Accepts(&engine, word)) << word;
      }
      // The joined form known, its halves with a hyphen are no word.
      EXPECT_FALSE(Accepts(&engine, "шмур-дяк"));
    }
    EXPECT_EQ(ReadFileBytes(c.path), c.file);
    SpellEngine restarted(1049, c.path.c_str(), VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
    for (const std::string& word : c.added) EXPECT_TRUE(Accepts(&restarted, word)) << word;
    EXPECT_TRUE(Accepts(&restarted, "Шмурдяк"));
  }
  std::filesystem::remove_all(folder);
}

// A list that cannot be written, or a word that would not read back as
// itself: nothing is added, and the engine adds nothing more.
TEST_F(ProofingTest, WordsTheUserDictionaryRefuses) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/file", "");
  struct {
    const char* name;
    std::string path;
    std::string word;  // UTF-8
  } cases[] = {
      {"a file where its folder should be", folder + "/file/custom.dic", "шмурдяк"},
      {"a word with a space", folder + "/custom.dic", "шмур дяк"},
      {"a word with a line feed", folder + "/custom.dic", "шмур\nдяк"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpellEngine engine(1049, c.path.c_str(), VERNA_PROOFING, VERNA_PROOFING_DICTIONARY);
    EXPECT_EQ(engine.Status(), SpellEngineStatus::kAllOpen);
    EXPECT_NE(engine.AddWord(Cp1251FromUtf8(c.word).c_str()), 0);
    EXPECT_FALSE(Accepts(&engine, c.word));
    EXPECT_TRUE(engine.UserWordsRefused());
    EXPECT_FALSE(std::filesystem::exists(folder + "/custom.dic"));
  }
  std::filesystem::remove_all(folder);
}

// The same answers from the table of forms the build wrote, from Hunspell
// alone for a dictionary without one, and from a table that is broken.
TEST_F(ProofingTest, WordsJudgedAlikeWithAndWithoutTheFormsFile) {
  const std::string folder = MakeTempFolder();
  const std::string built = VERNA_PROOFING_DICTIONARY;
  for (const char* extension : {".aff", ".dic"}) {
    std::filesystem::copy_file(built + extension, folder + "/plain" + extension);
    std::filesystem::copy_file(built + extension, folder + "/broken" + extension);
  }
  const std::string forms = ReadFileBytes(built + ".forms");
  WriteFileBytes(folder + "/broken.forms", forms.substr(0, forms.size() / 2));
  const char* const kWords[] = {
      "эксперт", "уксперт", "Москва", "москва", "МОСКВА", "пошёл", "Пошёл", "по-шёл", "кто-то",
      "1990", "пошёл7", "мір", "разсказъ", "ночлегах", "Тургенева", "спичк",
  };
  SpellEngine plain(1049, "", VERNA_PROOFING, (folder + "/plain").c_str());
  SpellEngine broken(1049, "", VERNA_PROOFING, (folder + "/broken").c_str());
  ASSERT_TRUE(plain.Ready());
  ASSERT_TRUE(broken.Ready());
  for (const char* word : kWords) {
    SCOPED_TRACE(word);
    const bool with_forms = Accepts(engine_, word);
    EXPECT_EQ(Accepts(&plain, word), with_forms);
    EXPECT_EQ(Accepts(&broken, word), with_forms);
  }
  EXPECT_TRUE(Accepts(engine_, "1990"));  // Hunspell's number, asked of it
  std::filesystem::remove_all(folder);
}

// A dictionary that is missing, or whose files are no files (Hunspell would
// wait on a FIFO for good), leaves the engine not ready.
TEST_F(ProofingTest, DictionaryThatIsNoFileLeavesTheEngineNotReady) {
  const std::string folder = MakeTempFolder();
  std::filesystem::create_directory(folder + "/folder.aff");
  std::filesystem::create_directory(folder + "/folder.dic");
  std::vector<std::string> paths = {"/nonexistent/ru_RU", folder + "/folder"};
#ifndef _WIN32
  for (const char* name : {"/fifo.aff", "/fifo.dic"}) {
    ASSERT_EQ(std::system(("mkfifo '" + folder + name + "'").c_str()), 0);
  }
  paths.push_back(folder + "/fifo");
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    SpellEngine engine(1049, "", VERNA_PROOFING, path.c_str());
    EXPECT_EQ(engine.Status(), SpellEngineStatus::kNoMainDictionary);
    EXPECT_FALSE(engine.Ready());
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

#endif  // VERNA_PROOFING
