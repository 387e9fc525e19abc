// SpellEngine driven through the fake speller module: every state of its
// start, the records and arguments that reach the library, the splitting of
// suggestions, the settings-store look-ups, and JoinPath.
#include "spell/spell_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/library.h"
#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

// Section headings in the text form of the settings store. 1049 is the same number the tests pass
// as the language, and an engine started with it reads its "Engine" and "Dictionary" values from
// this section.
const std::string kLanguageKey =
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal]";
// The value named "1" in this section gives the path of the user dictionary when the constructor
// gets a null one.
const std::string kCustomKey =
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries]";

// Holds the fake module loaded for the whole test, so that its control
// record outlives the engines and shows what they did.
class SpellEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    words_ = folder_ + "/words.txt";
    user_words_ = folder_ + "/user.txt";
    // A tab separates a word from the suggestion given for it: "кто-то" is correct and suggests
    // "Кто-то". An entry without a tab, such as "кот", suggests itself.
    WriteFileBytes(words_, Cp1251FromUtf8("кот\nМосква\nкто-то\tКто-то\n"));
    WriteFileBytes(user_words_, Cp1251FromUtf8("котэ\n"));
    library_ = LoadDynamicLibrary(VERNA_FAKE_PROOFING);
    // A fatal failure here ends SetUp, and googletest then skips the test body, so no test runs
    // without the module.
    ASSERT_NE(library_, nullptr);
    control_ = Control(library_);
    *control_ = {};
    // Tests start with no store; those that need one write it themselves through UseSettingsStore.
    store_ = folder_ + "/verna.reg";
    RemoveSettingsStore(store_);
  }
  void TearDown() override {
    ReleaseDynamicLibrary(library_);
    RemoveSettingsStore(store_);
    // The environment belongs to the whole process, so an entry left here would reach the tests
    // that run after this one.
    RemoveEnvironmentEntry("VERNA_REGISTRY");
    std::filesystem::remove_all(folder_);
  }

  // Takes the module as an argument because the minimal and the empty fake have control records of
  // their own. Gives null when the module does not export the control entry.
  static FakeProofingControl* Control(LibraryHandle library) {
    auto entry = reinterpret_cast<FakeProofingControlEntry>(
        FindLibraryEntry(library, kFakeProofingControlName));
    return entry != nullptr ? entry() : nullptr;
  }

  // The names of the recorded calls in call order, which lets a test compare a whole sequence at
  // once. The second bound keeps the loop inside the calls array even if the count has gone past
  // kFakeMaxCalls.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
      names.push_back(control_->calls[i].entry);
    }
    return names;
  }
  // Needs at least one call recorded since the count was last cleared; with a count of 0 the index
  // would be -1.
  const FakeCall& Last() const { return control_->calls[control_->call_count - 1]; }
  // The earliest call of that entry, or null when there was none. The pointer leads into the
  // control record itself, so clearing the record also wipes what an earlier Find returned.
  const FakeCall* Find(const std::string& entry) const {
    for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
      if (entry == control_->calls[i].entry) return &control_->calls[i];
    }
    return nullptr;
  }

  std::string folder_, words_, user_words_, store_;
  LibraryHandle library_ = nullptr;
  // Points into the module held by library_, so it must not be used once TearDown has released
  // that.
  FakeProofingControl* control_ = nullptr;
};

// Makes the start fail at one step after another and compares the calls made on the way in and on
// the way out. The end undoes just what succeeded: a failed SpellInit needs no SpellTerminate, and
// a main dictionary that did not open is not closed.
TEST_F(SpellEngineTest, StartStates) {
  struct {
    const char* name;
    int32_t language;
    const char* engine;
    // What the fake answers at these three steps; nonzero is a failure. A failed user dictionary
    // still leaves the engine ready, while a failure at either of the other two does not.
    uint16_t init_result, open_main_result, open_user_result;
    SpellEngineStatus status;
    bool ready;
    std::vector<std::string> start_calls;
    std::vector<std::string> end_calls;
  } cases[] = {
      {"language 0", 0, VERNA_FAKE_PROOFING, 0, 0, 0, SpellEngineStatus::kNoLibrary, false, {},
       {}},
      {"no library", 1049, "/nonexistent/libfake.so", 0, 0, 0, SpellEngineStatus::kNoLibrary,
       false, {}, {}},
      {"SpellInit fails", 1049, VERNA_FAKE_PROOFING, 5, 0, 0, SpellEngineStatus::kNotStarted,
       false, {"SpellVer", "SpellInit"}, {}},
      {"main dictionary fails", 1049, VERNA_FAKE_PROOFING, 0, 6, 0,
       SpellEngineStatus::kNoMainDictionary, false,
       {"SpellVer", "SpellInit", "SpellOptions", "SpellOpenMdr"}, {"SpellTerminate"}},
      {"user dictionary fails", 1049, VERNA_FAKE_PROOFING, 0, 0, 7,
       SpellEngineStatus::kNoUserDictionary, true,
       {"SpellVer", "SpellInit", "SpellOptions", "SpellOpenMdr", "SpellOpenUdr"},
       {"SpellCloseMdr", "SpellTerminate"}},
      {"all open", 1049, VERNA_FAKE_PROOFING, 0, 0, 0, SpellEngineStatus::kAllOpen, true,
       {"SpellVer", "SpellInit", "SpellOptions", "SpellOpenMdr", "SpellOpenUdr"},
       {"SpellCloseUdr", "SpellCloseMdr", "SpellTerminate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *control_ = {};
    control_->init_result = c.init_result;
    control_->open_main_result = c.open_main_result;
    control_->open_user_result = c.open_user_result;
    std::vector<std::string> end_calls;
    {
      // The engine lives in an inner block so that its destructor has run, and its closing calls
      // are recorded, before end_calls is compared.
      SpellEngine engine(c.language, user_words_.c_str(), c.engine, words_.c_str());
      EXPECT_EQ(engine.Status(), c.status);
      EXPECT_EQ(engine.Ready(), c.ready);
      EXPECT_EQ(engine.UserDictionaryOpen(),
                c.status == SpellEngineStatus::kAllOpen);
      EXPECT_EQ(Entries(), c.start_calls);
      // A ready engine asks the library; one that is not ready answers 0.
      const int before = control_->call_count;
      // "кит" is not in the word list, so a ready engine gives 1. The 0 of an engine that is not
      // ready looks the same as the answer for a correct word, which is why the number of library
      // calls is compared too.
      EXPECT_EQ(engine.CheckWord(Cp1251FromUtf8("кит").c_str()), c.ready ? 1 : 0);
      EXPECT_EQ(control_->call_count - before, c.ready ? 1 : 0);
      // Drops the records of the start and of the check, so that what Entries gives after the
      // block comes from the destructor alone.
      control_->call_count = 0;
    }
    EXPECT_EQ(Entries(), c.end_calls);
  }
}

TEST_F(SpellEngineTest, StartCallsCarryTheirArguments) {
  // Held by pointer so that the test can end the engine midway and then look at the closing calls.
  auto engine = std::make_unique<SpellEngine>(1049, user_words_.c_str(), VERNA_FAKE_PROOFING,
                                              words_.c_str());
  ASSERT_EQ(engine->Status(), SpellEngineStatus::kAllOpen);
  EXPECT_EQ(engine->Versions().speller, 7);
  EXPECT_EQ(engine->Versions().engine, 8);
  EXPECT_EQ(engine->Versions().type, 9u);
  EXPECT_TRUE(Find("SpellInit")->start_record_zero);
  EXPECT_EQ(Find("SpellOptions")->speller_id, 0x5E11u);
  EXPECT_EQ(Find("SpellOptions")->number, 0x4401u);

  // A reference into the control record. It stays good after the engine is gone, because later
  // calls are added behind it and nothing clears the record in this test.
  const FakeCall& main = *Find("SpellOpenMdr");
  EXPECT_EQ(main.speller_id, 0x5E11u);
  EXPECT_EQ(std::string(main.path), words_);
  EXPECT_EQ(main.exclusion_path, nullptr);
  EXPECT_EQ(main.create, 0);
  EXPECT_EQ(main.cache, 1);
  EXPECT_EQ(main.language_or_property, 1049);
  EXPECT_NE(main.dictionary_out, nullptr);

  const FakeCall& user = *Find("SpellOpenUdr");
  EXPECT_EQ(std::string(user.path), user_words_);
  EXPECT_EQ(user.create, 1);
  EXPECT_EQ(user.language_or_property, 0xFFFE);
  EXPECT_NE(user.dictionary_out, nullptr);
  EXPECT_NE(user.read_only_out, nullptr);
  EXPECT_EQ(engine->EnginePath(), VERNA_FAKE_PROOFING);
  EXPECT_EQ(engine->DictionaryPath(), words_);
  EXPECT_EQ(engine->UserDictionaryPath(), user_words_);

  // The end closes what the start opened: the same records and numbers.
  const uint32_t user_number = *static_cast<const uint32_t*>(user.dictionary_out);
  // The user dictionary's number was read through the recorded pointer while the engine was alive.
  // From here on dictionary_out is compared as an address and no longer followed.
  engine.reset();
  // The two dictionaries are closed by different means: the main one by the address of the record
  // it was opened into, the user one by the number the library gave it.
  EXPECT_EQ(Find("SpellCloseMdr")->dictionary_out, main.dictionary_out);
  EXPECT_EQ(Find("SpellCloseUdr")->number, user_number);
  EXPECT_EQ(Find("SpellCloseUdr")->force, 1);
  EXPECT_EQ(Find("SpellTerminate")->speller_id, 0x5E11u);
  EXPECT_EQ(Find("SpellTerminate")->force, 1);
}

// Runs both commands with and without an open user dictionary. When opening it fails with 9,
// requests must carry a count of 0 and a null pointer in place of the user dictionary, while the
// main one is still passed.
TEST_F(SpellEngineTest, RequestsCarryTheWordAndTheDictionaries) {
  struct {
    const char* name;
    uint16_t open_user_result;
    uint16_t user_count;
  } cases[] = {{"with user dictionary", 0, 1}, {"without", 9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *control_ = {};
    control_->open_user_result = c.open_user_result;
    SpellEngine engine(1049, user_words_.c_str(), VERNA_FAKE_PROOFING, words_.c_str());
    // The records the start opened: each request names them.
    const auto* main =
        static_cast<const MainDictionaryRecord*>(Find("SpellOpenMdr")->dictionary_out);
    const void* user = Find("SpellOpenUdr")->dictionary_out;
    std::vector<CheckResult> results;
    // Checking and suggesting go through the same library entry, SpellCheck, and are told apart by
    // the command number.
    for (uint16_t command : {kCheckCommand, kSuggestCommand}) {
      const std::string word = Cp1251FromUtf8("Москва");
      if (command == kCheckCommand) {
        EXPECT_EQ(engine.CheckWord(word.c_str()), 0);
      } else {
        EXPECT_EQ(engine.GetSuggestions(word.c_str()), 0);
      }
      const FakeCall& call = Last();
      EXPECT_EQ(std::string(call.entry), "SpellCheck");
      EXPECT_EQ(call.speller_id, 0x5E11u);
      EXPECT_EQ(call.command, command);
      EXPECT_EQ(call.request.Length, word.size());
      EXPECT_EQ(call.request.MainDictionaryCount, 1);
      EXPECT_EQ(call.request.UserDictionaryCount, c.user_count);
      EXPECT_EQ(call.request.State, 0);
      EXPECT_EQ(std::string(call.word), word);
      // The request points at the Reference member inside the record that SpellOpenMdr filled, not
      // at a copy. For the user dictionary it points at the very place where SpellOpenUdr stored
      // the number.
      EXPECT_EQ(call.request.MainDictionaries, &main->Reference);
      EXPECT_EQ(call.request.UserDictionaries, c.user_count ? user : nullptr);
      EXPECT_NE(call.result.SuggestionArea, nullptr);
      EXPECT_EQ(call.result.SuggestionAreaSize, 1024);
      EXPECT_NE(call.result.RatingsArea, nullptr);
      EXPECT_EQ(call.result.RatingsAreaSize, 1024);
      // Copied out of the control record so that the areas given to the two commands can be
      // compared after the loop.
      results.push_back(call.result);
    }
    // Both commands write to the same areas, and the suggestions are read
    // from where the library wrote them.
    EXPECT_EQ(results[0].SuggestionArea, results[1].SuggestionArea);
    EXPECT_EQ(results[0].RatingsArea, results[1].RatingsArea);
    ASSERT_EQ(engine.SuggestionCount(), 1);
    // Both sides are character pointers, so this compares addresses, not texts: the first
    // suggestion must lie at the very start of the area.
    EXPECT_EQ(engine.Suggestion(0), results[1].SuggestionArea);
  }
}

TEST_F(SpellEngineTest, WordListDecidesAndSuggests) {
  SpellEngine engine(1049, user_words_.c_str(), VERNA_FAKE_PROOFING, words_.c_str());
  struct {
    const char* word;
    // 0 for a correct word, 1 for an unknown one. Case counts: "Москва" is listed, so "москва"
    // gives 1 and has no suggestions.
    uint16_t check;
    int count;
    const char* first;
  } cases[] = {
      {"кот", 0, 1, "кот"},
      {"Москва", 0, 1, "Москва"},
      {"москва", 1, 0, ""},
      {"кто-то", 0, 1, "Кто-то"},
      {"котэ", 0, 1, "котэ"},  // the user dictionary's
      {"кит", 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string word = Cp1251FromUtf8(c.word);
    EXPECT_EQ(engine.CheckWord(word.c_str()), c.check);
    // Finding nothing to suggest is not an error: the result is 0 for "кит" too, and the empty
    // list shows in SuggestionCount.
    EXPECT_EQ(engine.GetSuggestions(word.c_str()), 0);
    // Fatal on a mismatch, so that Suggestion(0) is not asked for when the list is shorter than
    // expected.
    ASSERT_EQ(engine.SuggestionCount(), c.count);
    if (c.count > 0) {
      EXPECT_EQ(std::string(engine.Suggestion(0)), Cp1251FromUtf8(c.first));
    }
  }
}

TEST_F(SpellEngineTest, SuggestionsAreSplitWithinTheirLimits) {
  // Lays texts out as the library does, one after another with a NUL behind each: {"", "b", ""}
  // becomes the four bytes NUL, b, NUL, NUL.
  auto area_of = [](const std::vector<std::string>& texts) {
    std::string area;
    for (const std::string& text : texts) area += text + '\0';
    return area;
  };
  std::vector<std::string> many;
  // "s0" to "s149" with their NULs take 30 + 360 + 250 = 640 bytes, which fit in the area of 1024.
  // What cuts the list in this case is therefore the limit of 100 suggestions and not the end of
  // the area.
  for (int i = 0; i < 150; ++i) many.push_back("s" + std::to_string(i));
  const std::string full_area(1024, 'x');  // no NUL anywhere
  // "one" and its NUL take 4 bytes and the 1020 letters fill the area exactly to 1024. The second
  // text has no NUL inside the area, so it is dropped and one suggestion remains of the two
  // announced.
  std::string last_runs_out = std::string("one") + '\0' + std::string(1020, 'y');
  struct {
    const char* name;
    std::string area;
    uint16_t count;
    uint16_t result;
    int expected_count;
    // May be just the beginning of the list: for 150 entries the first two are given here, and the
    // hundredth is looked at separately below.
    std::vector<std::string> expected;
  } cases[] = {
      {"in order", area_of({"alpha", "beta", "gamma"}), 3, 0, 3, {"alpha", "beta", "gamma"}},
      {"empty entries", area_of({"", "b", ""}), 3, 0, 3, {"", "b", ""}},
      {"fewer than the area holds", area_of({"alpha", "beta"}), 1, 0, 1, {"alpha"}},
      {"over 100", area_of(many), 150, 0, 100, {"s0", "s1"}},
      {"no NUL in the area", full_area, 2, 0, 0, {}},
      {"last runs to the end", last_runs_out, 2, 0, 1, {"one"}},
      {"result passed on", area_of({"a"}), 1, 12, 1, {"a"}},
  };
  SpellEngine engine(1049, "", VERNA_FAKE_PROOFING, words_.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the fake answer from suggestion_area, with the count and the result set below, so the
    // word passed in does not matter.
    control_->answer_with_area = true;
    // Without this the bytes of a longer earlier case would stay behind a shorter one; full_area,
    // for example, would leave its letters after the texts that follow it.
    std::memset(control_->suggestion_area, 0, sizeof control_->suggestion_area);
    std::memcpy(control_->suggestion_area, c.area.data(), std::min<std::size_t>(c.area.size(), 1024));
    control_->suggestion_count = c.count;
    control_->suggest_result = c.result;
    // The library's result is handed on and does not stop the splitting: with 12 the suggestion
    // "a" is still there.
    EXPECT_EQ(engine.GetSuggestions("w"), c.result);
    ASSERT_EQ(engine.SuggestionCount(), c.expected_count);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(std::string(engine.Suggestion(i)), c.expected[i]) << i;
    }
    if (c.expected_count == 100) {
      EXPECT_EQ(std::string(engine.Suggestion(99)), "s99");
    }
  }
}

// These zeros are also what a ready engine gives for a correct word or a successful request, so a
// caller has to ask Ready() to tell the two apart.
TEST_F(SpellEngineTest, NotReadyEngineAnswersZeroAndSuggestsNothing) {
  SpellEngine engine(1049, "", "/nonexistent/lib.so", words_.c_str());
  EXPECT_EQ(engine.GetSuggestions("w"), 0);
  EXPECT_EQ(engine.SuggestionCount(), 0);
  EXPECT_EQ(engine.CheckWord("anything"), 0);
}

// A missing version or options entry does not stop the start, and missing user dictionary entries
// cost just the user dictionary. Without the speller entries the library loads but the engine is
// not started, which is kNotStarted and not kNoLibrary.
TEST_F(SpellEngineTest, LibrariesWithoutOptionalEntries) {
  struct {
    const char* name;
    const char* path;
    SpellEngineStatus status;
    bool ready;
    std::vector<std::string> calls;
  } cases[] = {
      // No SpellVer, SpellOptions, user dictionary entries or closing entries.
      {"minimal", VERNA_FAKE_PROOFING_MINIMAL, SpellEngineStatus::kNoUserDictionary, true,
       {"SpellInit", "SpellOpenMdr"}},
      {"no speller entries", VERNA_FAKE_PROOFING_EMPTY, SpellEngineStatus::kNotStarted, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test's own hold on this module keeps its control record readable after the engine in the
    // block below has gone.
    LibraryHandle library = LoadDynamicLibrary(c.path);
    ASSERT_NE(library, nullptr);
    FakeProofingControl* control = Control(library);
    *control = {};
    {
      SpellEngine engine(1049, user_words_.c_str(), c.path, words_.c_str());
      EXPECT_EQ(engine.Status(), c.status);
      EXPECT_EQ(engine.Ready(), c.ready);
      EXPECT_FALSE(engine.UserDictionaryOpen());
    }
    // Gathered after the engine's end. The minimal module has no closing entries, so its list
    // still holds just the two calls of the start.
    std::vector<std::string> calls;
    for (int i = 0; i < control->call_count; ++i) calls.push_back(control->calls[i].entry);
    EXPECT_EQ(calls, c.calls);
    ReleaseDynamicLibrary(library);
  }
}

TEST_F(SpellEngineTest, PathsComeFromTheSettingsStore) {
  UseSettingsStore(store_, "REGEDIT4\n\n" + kLanguageKey + "\n\"Engine\"=\"" VERNA_FAKE_PROOFING
                           "\"\n\"Dictionary\"=\"" + RegistryText(words_) + "\"\n\n" + kCustomKey +
                           "\n\"1\"=\"" + RegistryText(user_words_) + "\"\n");
  // Null for a path means that the engine looks it up in the store.
  SpellEngine engine(1049, nullptr, nullptr, nullptr);
  EXPECT_EQ(engine.Status(), SpellEngineStatus::kAllOpen);
  EXPECT_EQ(engine.EnginePath(), VERNA_FAKE_PROOFING);
  EXPECT_EQ(engine.DictionaryPath(), words_);
  EXPECT_EQ(engine.UserDictionaryPath(), user_words_);
  // Paths given to the constructor win over the store.
  SpellEngine given(1049, "", VERNA_FAKE_PROOFING, words_.c_str());
  // An empty path counts as given: the store still names a user dictionary, yet none is opened.
  EXPECT_EQ(given.UserDictionaryPath(), "");
  EXPECT_EQ(given.Status(), SpellEngineStatus::kNoUserDictionary);
}

// A store that names no user dictionary: the user's own, in the folder the
// environment gives.
TEST_F(SpellEngineTest, UserDictionaryOfTheUserWhenTheStoreNamesNone) {
#ifdef _WIN32
  const char* variable = "APPDATA";
  const std::string own = folder_ + "\\verna\\custom.dic";
#else
  const char* variable = "XDG_CONFIG_HOME";
  const std::string own = folder_ + "/verna/custom.dic";
#endif
  const char* before = std::getenv(variable);
  // Copied because changing the environment can invalidate the text getenv returned. Later the old
  // pointer is compared with null and not read.
  const std::string saved = before != nullptr ? before : "";
  SetEnvironmentEntry(variable, folder_.c_str());
  // Has the language section but no custom dictionaries section, so the user dictionary's path
  // must come from the environment while the other two come from the store.
  UseSettingsStore(store_, "REGEDIT4\n\n" + kLanguageKey + "\n\"Engine\"=\"" VERNA_FAKE_PROOFING
                           "\"\n\"Dictionary\"=\"" + RegistryText(words_) + "\"\n");
  {
    SpellEngine engine(1049, nullptr, nullptr, nullptr);
    EXPECT_EQ(engine.UserDictionaryPath(), own);
    EXPECT_EQ(std::string(Find("SpellOpenUdr")->path), own);
  }
  // A variable that was not set is removed again, not set to an empty text, so that later tests
  // find the environment as it was.
  if (before != nullptr) {
    SetEnvironmentEntry(variable, saved.c_str());
  } else {
    RemoveEnvironmentEntry(variable);
  }
}

// A refusal by the library is handed on with its own number, 5 here. When there is no dictionary
// to add to, no entry for it or no ready engine, the answer is 1 and the library is not asked.
TEST_F(SpellEngineTest, AddWordGoesToTheOpenUserDictionary) {
  struct {
    const char* name;
    const char* library;
    uint16_t open_user_result, add_user_result;
    uint16_t added;  // what AddWord gives
    bool library_asked;
  } cases[] = {
      {"added", VERNA_FAKE_PROOFING, 0, 0, 0, true},
      {"the library refuses", VERNA_FAKE_PROOFING, 0, 5, 5, true},
      {"no user dictionary open", VERNA_FAKE_PROOFING, 7, 0, 1, false},
      {"no SpellAddUdr entry", VERNA_FAKE_PROOFING_MINIMAL, 0, 0, 1, false},
      {"an engine not ready", "/nonexistent/lib.so", 0, 0, 1, false},
  };
  const std::string word = Cp1251FromUtf8("кварбляне");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryHandle library = LoadDynamicLibrary(VERNA_FAKE_PROOFING_MINIMAL);
    FakeProofingControl* minimal = Control(library);
    // Both modules get the same settings, since the case decides which of them the engine loads.
    for (FakeProofingControl* control : {control_, minimal}) {
      *control = {};
      control->open_user_result = c.open_user_result;
      control->add_user_result = c.add_user_result;
    }
    SpellEngine engine(1049, user_words_.c_str(), c.library, words_.c_str());
    // Ready() has to come first: CheckWord gives 0 on an engine that is not ready, and the word
    // would seem to be known.
    const bool known_before = engine.Ready() && engine.CheckWord(word.c_str()) == 0;
    EXPECT_FALSE(known_before);
    EXPECT_EQ(engine.AddWord(word.c_str()), c.added);
    const FakeCall* call = Find("SpellAddUdr");
    ASSERT_EQ(call != nullptr, c.library_asked);
    if (call != nullptr) {
      // The number the library gave the user dictionary when it opened.
      EXPECT_EQ(call->number, *static_cast<const uint32_t*>(Find("SpellOpenUdr")->dictionary_out));
      EXPECT_EQ(call->speller_id, 0x5E11u);
      EXPECT_EQ(std::string(call->word), word);
    }
    // Known at once when added; after a refusal nothing more is asked.
    EXPECT_EQ(engine.Ready() && engine.CheckWord(word.c_str()) == 0, c.added == 0);
    EXPECT_EQ(engine.UserWordsRefused(), c.added != 0);
    const int calls = control_->call_count;
    // The first refusal holds for later words as well. In the case that refused with 5, this
    // second word gets 1 and the call count stays put; after a success it is added with one more
    // call.
    EXPECT_EQ(engine.AddWord(Cp1251FromUtf8("шмурдяк").c_str()), c.added == 0 ? 0 : 1);
    EXPECT_EQ(control_->call_count - calls, c.added == 0 ? 1 : 0);
    ReleaseDynamicLibrary(library);
  }
}

// A stand-in that answers in process, and what it was given.
struct InProcessLog {
  std::string main_path, user_path, checked;
} in_process;

uint16_t InProcessInit(uint32_t* speller_id, const uint8_t*) {
  *speller_id = 77;
  return 0;
}
// Notes the path and reports success without touching a file, so "m.dic" does not have to exist.
uint16_t InProcessOpenMdr(uint32_t, const char* path, const char*, int32_t, int32_t, uint16_t,
                          MainDictionaryRecord*) {
  in_process.main_path = path;
  return 0;
}
uint16_t InProcessOpenUdr(uint32_t, const char* path, int32_t, uint16_t, uint32_t*, int32_t*) {
  in_process.user_path = path;
  return 0;
}
// Every word is correct for the speller that InProcessInit started.
uint16_t InProcessCheck(uint32_t speller_id, uint16_t, CheckRequest* request,
                        CheckResult* result) {
  // Takes exactly Length characters, so a wrong length in the request would show up in the
  // recorded word.
  in_process.checked.assign(request->Word, request->Length);
  result->Status = speller_id == 77 ? 0 : 1;
  return 0;
}

TEST_F(SpellEngineTest, EntriesGivenInProcess) {
  // A store that names other paths: the engine over given entries reads none.
  UseSettingsStore(store_, "REGEDIT4\n\n" + kLanguageKey + "\n\"Dictionary\"=\"" +
                               RegistryText(words_) + "\"\n\n" + kCustomKey + "\n\"1\"=\"" +
                               RegistryText(user_words_) + "\"\n");
  SpellerEntries all;
  all.SpellInit = InProcessInit;
  all.SpellOpenMdr = InProcessOpenMdr;
  all.SpellOpenUdr = InProcessOpenUdr;
  all.SpellCheck = InProcessCheck;
  // A copy made after the entries were filled in, so it differs from the full set in the missing
  // SpellInit alone.
  SpellerEntries no_init = all;
  no_init.SpellInit = nullptr;
  struct {
    const char* name;
    const SpellerEntries& entries;
    int32_t language;
    const char* user;
    const char* main;
    SpellEngineStatus status;
    std::string main_seen, user_seen;  // the paths the dictionaries opened with
  } cases[] = {
      {"paths given", all, 1049, "u.dic", "m.dic", SpellEngineStatus::kAllOpen, "m.dic", "u.dic"},
      {"null paths are empty", all, 1049, nullptr, nullptr, SpellEngineStatus::kAllOpen, "", ""},
      {"no SpellInit", no_init, 1049, "u.dic", "m.dic", SpellEngineStatus::kNotStarted, "-", "-"},
      {"language 0", all, 0, "u.dic", "m.dic", SpellEngineStatus::kNoLibrary, "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "-" stands for "not called". It differs from the empty text that a null path is turned into,
    // so the two outcomes cannot be confused.
    in_process = {"-", "-", "-"};
    SpellEngine engine(c.entries, c.language, c.user, c.main);
    const bool ready = c.status == SpellEngineStatus::kAllOpen;
    EXPECT_EQ(engine.Status(), c.status);
    EXPECT_EQ(engine.Ready(), ready);
    EXPECT_EQ(engine.UserDictionaryOpen(), ready);
    EXPECT_EQ(in_process.main_path, c.main_seen);
    EXPECT_EQ(in_process.user_path, c.user_seen);
    EXPECT_EQ(engine.CheckWord("word"), 0);
    // The check before this gives 0 whether or not the engine is ready; the recorded word shows
    // whether the speller was really asked.
    EXPECT_EQ(in_process.checked, ready ? "word" : "-");
    // No SpellAddUdr among the entries: nothing is added, and the refusal stays.
    EXPECT_EQ(engine.AddWord("word"), 1);
    EXPECT_TRUE(engine.UserWordsRefused());
  }
}

TEST_F(SpellEngineTest, NoStoreOrNoKeyLeavesTheEngineNotReady) {
  // Two ways to lack an engine path: no store at all, and a store that has a custom dictionaries
  // section but none for the language.
  for (const std::string& store : {std::string("missing"), std::string("REGEDIT4\n\n") + kCustomKey +
                                                                 "\n\"1\"=\"x\"\n"}) {
    SCOPED_TRACE(store);
    if (store == "missing") {
      RemoveSettingsStore(store_);
    } else {
      UseSettingsStore(store_, store);
    }
    SpellEngine engine(1049, nullptr, nullptr, nullptr);
    EXPECT_EQ(engine.Status(), SpellEngineStatus::kNoLibrary);
    EXPECT_FALSE(engine.Ready());
    EXPECT_EQ(engine.EnginePath(), "");
    EXPECT_EQ(engine.CheckWord("x"), 0);
  }
}

TEST_F(SpellEngineTest, ReadRegistryStringReadsTextsAndNumbers) {
  // With its NUL this fills the buffer of 1024 exactly. The text below is one character longer,
  // and reading it must fail instead of giving a shortened text.
  const std::string long_text(1023, 'a');
  const std::string too_long(1024, 'b');
  // The store doubles backslashes and puts one before a quote, and reading undoes both. Numbers
  // come back as signed decimal text: 0000002a is "42" and ffffffff is "-1".
  UseSettingsStore(store_, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Test]\n"
                         "\"Text\"=\"C:\\\\Program Files\\\\\\\"x\\\"\"\n"
                         "\"Number\"=dword:0000002a\n"
                         "\"Negative\"=dword:ffffffff\n"
                         "\"Long\"=\"" + long_text + "\"\n"
                         "\"TooLong\"=\"" + too_long + "\"\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Test\\Deeper]\n"
                         "\"1\"=\"deep\"\n");
  struct {
    const char* key;
    // May itself hold a path: "Software\\Test\\" with "Deeper\\1" reads the value "1" of the key
    // Software\Test\Deeper. A backslash at the end of the key or at the start of the value makes
    // no difference, nor does the case of the letters.
    const char* value;
    const char* expected;  // null: the read fails and the buffer is unchanged
  } cases[] = {
      {"Software\\Test", "Text", "C:\\Program Files\\\"x\""},
      {"software\\TEST", "text", "C:\\Program Files\\\"x\""},
      {"Software\\Test", "Number", "42"},
      {"Software\\Test", "Negative", "-1"},
      {"Software\\Test", "Long", long_text.c_str()},
      {"Software\\Test", "TooLong", nullptr},
      {"Software\\Test", "Missing", nullptr},
      {"Software\\Test\\", "Deeper\\1", "deep"},
      {"Software\\Test", "\\Deeper\\1", "deep"},
      {"Software\\Missing", "Text", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    // Filled anew for each case, so that a failed read which wrote something would be noticed.
    char buffer[1024] = "unchanged";
    char* result = ReadRegistryString(RegistryRoot::kLocalMachine, c.key, c.value, buffer, 1024);
    if (c.expected == nullptr) {
      EXPECT_EQ(result, nullptr);
      EXPECT_STREQ(buffer, "unchanged");
    } else {
      // Compares pointers: success is reported by returning the caller's own buffer.
      EXPECT_EQ(result, buffer);
      EXPECT_STREQ(buffer, c.expected);
    }
  }
  char small[8] = "same";
  EXPECT_EQ(ReadRegistryString(RegistryRoot::kLocalMachine, "Software\\Test", "Text", nullptr, 8),
            nullptr);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::kLocalMachine, "Software\\Test", "Text", small, 0),
            nullptr);
  EXPECT_STREQ(small, "same");
}

// A backslash on both sides of the joint becomes one, and a missing one is put in. A null second
// part adds nothing, not even a backslash, whereas a null or empty first part still gives "\b".
// Two nulls give null.
TEST(JoinPathTest, JoinsWithOneBackslash) {
  struct {
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {
      {"Software\\Microsoft\\Shared Tools\\Proofing Tools\\", "Custom Dictionaries\\1",
       "Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries\\1"},
      {"a", "\\b", "a\\b"},
      {"a", "b", "a\\b"},
      {"a\\", "\\b", "a\\b"},
      {"a", nullptr, "a"},
      {nullptr, "b", "\\b"},
      {"", "b", "\\b"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Building a std::string from a null pointer is undefined, so the null cases need a text to
    // show in its place.
    SCOPED_TRACE(std::string(c.first ? c.first : "(none)") + " + " + (c.second ? c.second : "(none)"));
    char* joined = JoinPath(c.first, c.second);
    if (c.expected == nullptr) {
      EXPECT_EQ(joined, nullptr);
    } else {
      ASSERT_NE(joined, nullptr);
      EXPECT_STREQ(joined, c.expected);
    }
    // The joined text belongs to the caller and is released with free, which also accepts the null
    // of the last case.
    std::free(joined);
  }
}

}  // namespace
