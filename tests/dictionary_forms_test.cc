// The speller's table of word forms: which forms a dictionary gets, how a
// word's capitals are judged, which files are refused, and, over the built
// dictionary, that the table answers exactly as Hunspell does.
#include "proofing/dictionary_forms.h"
#include "proofing/dictionary_forms_maker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charset/cp1251.h"
#include "proofing/cp1251_text.h"
#include "tests/test_support.h"

#ifdef VERNA_FORMS_WITH_HUNSPELL
#include <hunspell.h>
#endif

namespace {

// A small dictionary of our own: кот with noun endings, красный with a
// condition that a stem must meet, мА in mixed case, ВУЗ in capitals with
// a suffix, ёж with a suffix that would strip the whole stem.
const char kAffixes[] =
    "SET microsoft-cp1251\n"
    "TRY оаеи\n"
    "# endings\n"
    "SFX N Y 3\n"
    "SFX N 0 а .\n"
    "SFX N 0 ом [^аеиоу]\n"
    "SFX N т ты т\n"
    "SFX A Y 2\n"
    "SFX A ый ая [нт]ый\n"
    "SFX A ый ое [^н]ый\n"
    "SFX Z Y 1\n"
    "SFX Z ёж ежи ёж\n"
    "BREAK 0\n";
const char kWords[] =
    "5\n"
    "кот/N\n"
    "красный/A\n"
    "мА/N\n"
    "ВУЗ/N\n"
    "ёж/Z\n";

struct FormCase {
  const char* word;  // UTF-8
  FormVerdict verdict;
};

const FormCase kSmallDictionaryCases[] = {
    // stems and suffixes whose conditions the stem meets
    {"кот", FormVerdict::kKnown}, {"кота", FormVerdict::kKnown},
    {"котом", FormVerdict::kKnown}, {"коты", FormVerdict::kKnown},
    {"красный", FormVerdict::kKnown}, {"красная", FormVerdict::kKnown},
    {"красное", FormVerdict::kUnknown},  // [^н]ый is not met
    {"котты", FormVerdict::kUnknown}, {"кото", FormVerdict::kUnknown},
    // nothing of the stem would be left before the suffix
    {"ёж", FormVerdict::kKnown}, {"ежи", FormVerdict::kUnknown},
    // a word in small letters only as the dictionary has it
    {"Кот", FormVerdict::kKnown}, {"КОТОМ", FormVerdict::kKnown},
    {"КоТ", FormVerdict::kUnknown}, {"кОТ", FormVerdict::kUnknown},
    // мА: as written, and capitalised only within capitals
    {"мА", FormVerdict::kKnown}, {"мАом", FormVerdict::kKnown},
    {"МА", FormVerdict::kKnown}, {"МАА", FormVerdict::kKnown},
    {"МАОМ", FormVerdict::kUnknown},  // "Ма" does not meet [^аеиоу]
    {"Ма", FormVerdict::kUnknown}, {"ма", FormVerdict::kUnknown},
    // ВУЗ with its suffix: in capitals, capitalised or not at all
    {"ВУЗ", FormVerdict::kKnown}, {"ВУЗА", FormVerdict::kKnown},
    {"Вуз", FormVerdict::kUnknown}, {"вуз", FormVerdict::kUnknown},
    // digits with letters are judged; what Hunspell takes for a number or
    // splits at its own rules is left to it
    {"кот7", FormVerdict::kUnknown}, {"1990", FormVerdict::kUndecided},
    {"кот-кот", FormVerdict::kUndecided}, {"кот'", FormVerdict::kUndecided},
    {"", FormVerdict::kUndecided},
    {"котооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооо",
     FormVerdict::kUndecided},
};

DictionaryForms FormsOf(const std::string& affixes, const std::string& words,
                        const std::string& folder) {
  std::string file;
  EXPECT_TRUE(MakeDictionaryForms(Cp1251FromUtf8(affixes), Cp1251FromUtf8(words), &file));
  WriteFileBytes(folder + "/small.forms", file);
  DictionaryForms forms;
  EXPECT_TRUE(OpenDictionaryForms(folder + "/small.forms", &forms));
  return forms;
}

const char* VerdictName(FormVerdict verdict) {
  switch (verdict) {
    case FormVerdict::kKnown:
      return "known";
    case FormVerdict::kUnknown:
      return "unknown";
    case FormVerdict::kUndecided:
      return "undecided";
  }
  return "?";
}

TEST(DictionaryFormsTest, FormsAndCapitals) {
  const std::string folder = MakeTempFolder();
  DictionaryForms forms = FormsOf(kAffixes, kWords, folder);
  for (const auto& c : kSmallDictionaryCases) {
    SCOPED_TRACE(c.word);
    EXPECT_STREQ(VerdictName(JudgeByForms(forms, Cp1251FromUtf8(c.word))), VerdictName(c.verdict));
  }
  CloseDictionaryForms(&forms);
  EXPECT_EQ(JudgeByForms(forms, Cp1251FromUtf8("кот")), FormVerdict::kUndecided);
  std::filesystem::remove_all(folder);
}

// Affixes the expansion cannot follow give no table at all: every word then
// goes to Hunspell.
TEST(DictionaryFormsTest, AffixesBeyondTheExpansionGiveNoForms) {
  const char* const kLines[] = {
      "PFX P Y 1\nPFX P 0 пере .\n",  // prefixes
      "COMPOUNDFLAG C\n",
      "SFX B Y 1\nSFX B 0 ами/N .\n",  // a suffix with suffixes of its own
      "FLAG long\n",
      "BREAK 1\nBREAK -\n",
      "SFX BB Y 1\n",
      "SFX D Y 1\nSFX D 0 а [аб\n",
      "NEEDAFFIX X\n",
      "LANG tr_TR\n",  // Turkish capitals
      "SFX E Y 2\nSFX E 0 а .\n",  // fewer rules than counted
      "SFX F 0 а .\n",  // a rule without its heading
  };
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    std::string file = "left as it was";
    EXPECT_FALSE(MakeDictionaryForms(Cp1251FromUtf8(std::string("SET microsoft-cp1251\n") + line),
                                     Cp1251FromUtf8(kWords), &file));
    EXPECT_EQ(file, "");
  }
  std::string file;
  EXPECT_FALSE(MakeDictionaryForms(Cp1251FromUtf8(kAffixes), Cp1251FromUtf8("1\nкот/N\tpo:noun\n"),
                                   &file));
}

TEST(DictionaryFormsTest, FilesThatDoNotHoldTogetherAreRefused) {
  const std::string folder = MakeTempFolder();
  std::string good;
  ASSERT_TRUE(MakeDictionaryForms(Cp1251FromUtf8(kAffixes), Cp1251FromUtf8(kWords), &good));
  const std::size_t header = sizeof kFormsMagic - 1 + 8;
  const std::size_t buckets = static_cast<uint8_t>(good[14]) | static_cast<uint8_t>(good[15]) << 8;
  std::string later_bucket_first = good;
  // The first bucket begins after the second.
  later_bucket_first[header + 3] = '\x7F';
  std::string past_the_end = good;
  // The end of the last bucket lies past the entries.
  past_the_end[header + 4 * buckets + 3] = '\x7F';
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"another magic", "VERNA-FORMS 2\n" + good.substr(14)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"a byte more", good + "x"},
      {"header only", good.substr(0, header)},
      {"buckets out of order", later_bucket_first},
      {"a bucket past the entries", past_the_end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(folder + "/bad.forms", c.bytes);
    DictionaryForms forms;
    EXPECT_FALSE(OpenDictionaryForms(folder + "/bad.forms", &forms));
    EXPECT_EQ(JudgeByForms(forms, Cp1251FromUtf8("кот")), FormVerdict::kUndecided);
  }
  // An entry whose length reaches past the end: the table opens (its
  // buckets are in order), and a look stops at the end (in a block of
  // exactly the table's size, which the sanitizer build watches).
  std::unique_ptr<char[]> long_last_entry(new char[good.size()]);
  good.copy(long_last_entry.get(), good.size());
  std::size_t last = header + 4 * (buckets + 1);
  while (last + 2 + static_cast<uint8_t>(good[last]) < good.size()) {
    last += 2 + static_cast<uint8_t>(good[last]);
  }
  long_last_entry[last] = '\xFF';
  DictionaryForms forms;
  ASSERT_TRUE(UseDictionaryForms(long_last_entry.get(), good.size(), &forms));
  for (const char* word : {"кот", "котом", "красный", "мА", "ВУЗ", "ёж"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(JudgeByForms(forms, Cp1251FromUtf8(word)), FormVerdict::kUndecided);
  }
  EXPECT_FALSE(OpenDictionaryForms(folder + "/missing.forms", &forms));
  EXPECT_FALSE(OpenDictionaryForms(folder, &forms));
  WriteFileBytes(folder + "/good.forms", good);
  EXPECT_TRUE(OpenDictionaryForms(folder + "/good.forms", &forms));
  CloseDictionaryForms(&forms);
  std::filesystem::remove_all(folder);
}

#if defined(VERNA_FORMS_WITH_HUNSPELL) && defined(VERNA_PROOFING_DICTIONARY)

// A cp1251 word in UTF-8, for a failure's message.
std::string Utf8FromCp1251(const std::string& cp1251) {
  std::string utf8;
  for (const char c : cp1251) {
    const auto b = static_cast<uint8_t>(c);
    const char32_t u = b < 0x80 ? b : kCp1251ToUnicode[b - 0x80];
    if (u < 0x80) {
      utf8.push_back(static_cast<char>(u));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (u >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return utf8;
}

std::string Raised(std::string word) {
  for (char& c : word) c = static_cast<char>(Cp1251Upper(static_cast<uint8_t>(c)));
  return word;
}

// The word as written, in small letters, in capitals, capitalised, with a
// letter dropped, doubled and swapped with the next.
std::vector<std::string> Variants(const std::string& word) {
  std::vector<std::string> out = {word, Cp1251Lowered(word), Raised(word)};
  std::string capitalised = Cp1251Lowered(word);
  capitalised[0] = static_cast<char>(Cp1251Upper(static_cast<uint8_t>(capitalised[0])));
  out.push_back(capitalised);
  const std::size_t middle = word.size() / 2;
  out.push_back(word.substr(0, middle) + word.substr(middle + 1));
  out.push_back(word.substr(0, middle + 1) + word.substr(middle));
  if (middle + 1 < word.size()) {
    std::string swapped = word;
    std::swap(swapped[middle], swapped[middle + 1]);
    out.push_back(swapped);
  }
  return out;
}

// The small dictionary's cases are Hunspell's own answers too.
TEST(DictionaryFormsTest, SmallDictionaryAnswersAsHunspellDoes) {
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/small.aff", Cp1251FromUtf8(kAffixes));
  WriteFileBytes(folder + "/small.dic", Cp1251FromUtf8(kWords));
  Hunhandle* hunspell = Hunspell_create((folder + "/small.aff").c_str(), (folder + "/small.dic").c_str());
  ASSERT_NE(hunspell, nullptr);
  for (const auto& c : kSmallDictionaryCases) {
    if (c.verdict == FormVerdict::kUndecided) continue;
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Hunspell_spell(hunspell, Cp1251FromUtf8(c.word).c_str()) != 0,
              c.verdict == FormVerdict::kKnown);
  }
  Hunspell_destroy(hunspell);
  std::filesystem::remove_all(folder);
}

// Every word the table decides gets Hunspell's own answer: a sample of the
// table's forms and the words of a corpus book (when present), each in its
// variants.
TEST(DictionaryFormsTest, AnswersAsHunspellDoesOverTheBuiltDictionary) {
  const std::string base = VERNA_PROOFING_DICTIONARY;
  DictionaryForms forms;
  ASSERT_TRUE(OpenDictionaryForms(base + ".forms", &forms));
  Hunhandle* hunspell = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
  ASSERT_NE(hunspell, nullptr);

  std::vector<std::string> words = {Cp1251FromUtf8("эксперт"), Cp1251FromUtf8("Москва"),
                                    Cp1251FromUtf8("мір"), Cp1251FromUtf8("РОССІЯ"),
                                    Cp1251FromUtf8("ёлка"), Cp1251FromUtf8("пошёл7")};
  // Every 97th entry of the table, and the words of a book, each once.
  const std::size_t header = sizeof kFormsMagic - 1 + 8;
  const char* index = forms.bytes + header;
  const char* entry = index + 4 * (std::size_t{forms.bucket_count} + 1);
  const char* end = forms.bytes + forms.size;
  for (std::size_t n = 0; entry < end; ++n) {
    const auto length = static_cast<uint8_t>(entry[0]);
    if (n % 97 == 0) words.emplace_back(entry + 2, length);
    entry += 2 + length;
  }
  std::set<std::string> book_words;
  {
    const std::string utf8 =
        ReadFileBytes(std::string(VERNA_SHARED) + "/corpus/06_gogol_mertvye_dushi.txt");
    std::string word;
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
      const auto b = i < utf8.size() ? static_cast<uint8_t>(utf8[i]) : 0;
      // Letters: ASCII ones and the two-byte Cyrillic ones.
      if ((b >= 0x80) || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
        word.push_back(static_cast<char>(b));
      } else if (!word.empty()) {
        std::string cp1251;
        // Words with a letter cp1251 lacks are passed over.
        if (Cp1251FromUtf8(word, &cp1251)) book_words.insert(cp1251);
        word.clear();
      }
    }
  }
  words.insert(words.end(), book_words.begin(), book_words.end());
  std::size_t decided = 0;
  for (const std::string& word : words) {
    for (const std::string& variant : Variants(word)) {
      const FormVerdict verdict = JudgeByForms(forms, variant);
      if (verdict == FormVerdict::kUndecided) continue;
      ++decided;
      const bool known = Hunspell_spell(hunspell, variant.c_str()) != 0;
      if (known != (verdict == FormVerdict::kKnown)) {
        ADD_FAILURE() << Utf8FromCp1251(variant) << ": Hunspell " << known;
      }
    }
  }
  EXPECT_GT(decided, words.size());
  Hunspell_destroy(hunspell);
  CloseDictionaryForms(&forms);
}

#endif

}  // namespace
