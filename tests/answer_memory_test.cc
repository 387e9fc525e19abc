#include "passes/dehyphenation/answer_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/hyphen_question.h"
#include "passes/dehyphenation/speller_verdicts.h"
#include "platform/library.h"
#include "spell/spell_engine.h"
#include "tests/fake_proofing.h"
#include "tests/test_support.h"

namespace {

const std::string kCannot = "\nОтветы не будут запоминаться: нельзя записать ";
const std::string kNone = "\nОтветы не будут запоминаться: нет словаря пользователя";

class AnswerMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    library_ = LoadDynamicLibrary(VERNA_FAKE_PROOFING);
    ASSERT_NE(library_, nullptr);
    auto entry = reinterpret_cast<FakeProofingControlEntry>(
        FindLibraryEntry(library_, kFakeProofingControlName));
    ASSERT_NE(entry, nullptr);
    control_ = entry();
    words_ = folder_ + "/words.txt";
    user_ = folder_ + "/user.dic";
    WriteFileBytes(words_, "");
    WriteFileBytes(user_, "");
  }
  void TearDown() override {
    if (control_ != nullptr) *control_ = {};
    if (library_ != nullptr) ReleaseDynamicLibrary(library_);
    std::filesystem::remove_all(folder_);
  }

  // The words offered to the user dictionary so far, cp1251.
  std::vector<std::string> Offered() const {
    std::vector<std::string> offered;
    for (int i = 0; i < control_->call_count && i < kFakeMaxCalls; ++i) {
      if (std::string(control_->calls[i].entry) == "SpellAddUdr") {
        offered.push_back(control_->calls[i].word);
      }
    }
    return offered;
  }

  std::string folder_;
  std::string words_;
  std::string user_;
  LibraryHandle library_ = nullptr;
  FakeProofingControl* control_ = nullptr;
};

// The forms of "мос- ква" as the pass gives them, cp1251.
const std::string kHyphenated = Cp1251FromUtf8("мос-ква");
const std::string kJoined = Cp1251FromUtf8("москва");

// The question about "мос- ква", answered by `key`: the asker only reports
// the verdict, it offers the speller nothing.
Answer AskMoskva(const std::string& key) {
  KeysAsker asker(key);
  testing::internal::CaptureStdout();
  const Answer answer = asker.Ask({Cp866FromUtf8("мос"), Cp866FromUtf8("ква")});
  testing::internal::GetCapturedStdout();
  return answer;
}

// A given answer is written to the user dictionary by the memory, not by
// the asker: the hyphenated form for Y, the joined one for N, nothing for
// "#", Ctrl-C or the end of the input. The speller's verdicts are
// forgotten only when it took the word; a refusal is said.
TEST_F(AnswerMemoryTest, WhatTheSpellerLearns) {
  struct LearnCase {
    std::string key;
    bool user_dictionary;  // else the engine has none open
    uint16_t add_result;   // what the user dictionary answers
    bool learned;
    std::string offered;  // UTF-8; empty: nothing offered
    std::string said;     // UTF-8; the path follows kCannot
  };
  const LearnCase cases[] = {
      {"y", true, 0, true, "мос-ква", ""},
      {"n", true, 0, true, "москва", ""},
      {"#", true, 0, false, "", ""},
      {"\x03", true, 0, false, "", ""},  // Ctrl-C in raw mode
      {"", true, 0, false, "", ""},       // the input has ended
      {"n", true, 5, false, "москва", kCannot},
      {"y", false, 0, false, "", kNone},
  };
  for (const LearnCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key) + " add " + std::to_string(c.add_result));
    WriteFileBytes(user_, "");
    SpellEngine engine(1049, c.user_dictionary ? user_.c_str() : "", VERNA_FAKE_PROOFING,
                       words_.c_str());
    ASSERT_TRUE(engine.Ready());
    *control_ = {};
    control_->add_user_result = c.add_result;
    const Answer answer = AskMoskva(c.key);
    EXPECT_EQ(Offered(), std::vector<std::string>{}) << "the asker offers nothing";
    SpellerVerdicts verdicts;
    AnswerMemory memory(&engine, verdicts);
    testing::internal::CaptureStdout();
    EXPECT_EQ(memory.Remember(answer, kHyphenated.c_str(), kJoined.c_str()), c.learned);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(verdicts.HasForgotten(), c.learned);
    const std::vector<std::string> expected =
        c.offered.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{Cp1251FromUtf8(c.offered)};
    EXPECT_EQ(Offered(), expected);
    const std::string said = c.said.empty() ? "" : Cp866FromUtf8(c.said);
    EXPECT_EQ(console, said + (c.said == kCannot ? user_ : ""));
  }
}

// After a refusal the memory neither offers another word nor says it
// again; without a speller nothing is remembered.
TEST_F(AnswerMemoryTest, RefusedOnceAndNoSpeller) {
  SpellEngine engine(1049, user_.c_str(), VERNA_FAKE_PROOFING, words_.c_str());
  ASSERT_TRUE(engine.Ready());
  *control_ = {};
  control_->add_user_result = 5;
  SpellerVerdicts verdicts;
  AnswerMemory memory(&engine, verdicts);
  const Answer join{Verdict::kJoin, true};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(memory.Remember(join, kHyphenated.c_str(), kJoined.c_str()));
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(memory.Remember(join, kHyphenated.c_str(), kJoined.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Offered().size(), 1u);

  SpellerVerdicts none_verdicts;
  AnswerMemory none(nullptr, none_verdicts);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(none.Remember(join, kHyphenated.c_str(), kJoined.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(none_verdicts.HasForgotten());
}

}  // namespace
