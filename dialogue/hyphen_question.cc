#include "dialogue/hyphen_question.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "charset/cp866.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

constexpr auto kQuestionStart = Cp866("\n   ");
constexpr auto kQuestionEnd = Cp866(" - дефис? (Y/N/#) ");
constexpr auto kKeepEcho = Cp866("Y  -->  ");
constexpr auto kMarkEcho = Cp866("#  -->  ");
constexpr auto kJoinEcho = Cp866("N  -->  ");
// Ctrl-C at a question comes as a key: it joins, but is no answer to keep.
constexpr int kCtrlC = 0x03;

template <std::size_t N>
std::string_view View(const Cp866String<N>& text) {
  return {text.text, text.length};
}

// A question, and then its echo, each go to the console in one write: with
// the answers piped in, a short book may ask a thousand questions.
void WriteInOnePiece(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  ConsoleWrite(text.data(), text.size());
}

Verdict VerdictOfKey(int key) {
  switch (key) {
    case 'Y':
    case 'y':
    case 0xAD:  // н
    case 0x8D:  // Н
      return Verdict::kKeep;
    case '#':
    case 0xFC:  // №
    case '3':
      return Verdict::kMark;
    default:
      return Verdict::kJoin;
  }
}

void EchoAnswer(const BrokenWordQuestion& q, Verdict verdict) {
  switch (verdict) {
    case Verdict::kKeep:
      WriteInOnePiece({View(kKeepEcho), q.left, "-", q.right});
      break;
    case Verdict::kMark:
      WriteInOnePiece({View(kMarkEcho), q.left, "#", q.right});
      break;
    case Verdict::kJoin:
      WriteInOnePiece({View(kJoinEcho), q.left, q.right});
      break;
  }
}

}  // namespace

Answer KeyedAsker::Ask(const BrokenWordQuestion& question) {
  WriteInOnePiece({View(kQuestionStart), question.left, "- ", question.right, View(kQuestionEnd)});
  const int key = ReadAnswerKey(question.left, question.right);
  const Answer answer{VerdictOfKey(key), key != kInputEnded && key != kCtrlC};
  EchoAnswer(question, answer.verdict);
  return answer;
}

int ConsoleAsker::ReadAnswerKey(std::string_view, std::string_view) { return ReadKey(); }

int NoAnswers::ReadAnswerKey(std::string_view, std::string_view) { return kInputEnded; }
