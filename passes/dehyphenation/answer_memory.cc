#include "passes/dehyphenation/answer_memory.h"

#include <string>

#include "charset/cp866.h"
#include "platform/console.h"
#include "spell/spell_engine.h"

namespace {

constexpr auto kCannotRemember = Cp866("\nОтветы не будут запоминаться: нельзя записать ");
constexpr auto kNoUserDictionary =
    Cp866("\nОтветы не будут запоминаться: нет словаря пользователя");

// Says why the user dictionary took no word: there is none, or it cannot
// be written. The speller refuses every later word without a call, so this
// is said once.
void SayAnswersAreNotRemembered(const SpellEngine& speller) {
  const std::string& path = speller.UserDictionaryPath();
  if (path.empty()) {
    ConsoleWrite(kNoUserDictionary);
    return;
  }
  ConsoleWrite(kCannotRemember);
  ConsoleWriteName(path);
}

}  // namespace

bool AnswerMemory::Remember(const Answer& answer, const char* hyphenated_win,
                            const char* joined_win) {
  if (!answer.given || speller_ == nullptr || answer.verdict == Verdict::kMark ||
      speller_->UserWordsRefused()) {
    return false;
  }
  const char* word = answer.verdict == Verdict::kKeep ? hyphenated_win : joined_win;
  if (speller_->AddWord(word) != 0) {
    SayAnswersAreNotRemembered(*speller_);
    return false;
  }
  verdicts_.ForgetAll();
  return true;
}
