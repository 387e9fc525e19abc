// Dehyphenation: each "^" between two letters of one case is a word broken
// at a line end. The speller is asked first (the hyphenated form, then the
// joined one), then the book (the joined form, then the hyphenated one, as
// whole words in the text written so far or in the rest of the source),
// and what neither settles is the user's to answer.
#include "passes/dehyphenation.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "containers/large_array.h"
#include "passes/book_pieces.h"
#include "passes/book_word_index.h"
#include "passes/find_whole_word.h"
#include "passes/speller_verdicts.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/oem_to_ansi.h"
#include "spell/spell_engine.h"

int ConsoleAsker::ReadAnswerKey(std::string_view, std::string_view) { return ReadKey(); }

int NoAnswers::ReadAnswerKey(std::string_view, std::string_view) { return kInputEnded; }

namespace {

constexpr auto kQuestionStart = Cp866("\n   ");
constexpr auto kQuestionEnd = Cp866(" - дефис? (Y/N/#) ");
constexpr auto kKeepEcho = Cp866("Y  -->  ");
constexpr auto kMarkEcho = Cp866("#  -->  ");
constexpr auto kJoinEcho = Cp866("N  -->  ");
constexpr auto kCannotRemember = Cp866("\nОтветы не будут запоминаться: нельзя записать ");
constexpr auto kNoUserDictionary =
    Cp866("\nОтветы не будут запоминаться: нет словаря пользователя");
// Ctrl-C at a question comes as a key: it joins, but is no answer to keep.
constexpr int kCtrlC = 0x03;
// The Russian words of one letter, in either case: a piece of one letter is
// a word only if it is one of them.
constexpr auto kOneLetterWords = Cp866("авиксоуяАВИКСОУЯ");

// --- Marks and words ---

enum class MarkKind { kBrokenWord, kHyphen, kLeftAsIs };

// What the letters on either side make of a mark: only a word broken within
// one case is weighed; a capital after a small letter, or a digit after a
// letter, starts a new part of a compound; anything else is no break.
MarkKind ClassifyMark(uint8_t left, uint8_t right) {
  if (!IsLetter(left)) return MarkKind::kLeftAsIs;
  if (IsLower(left) && IsLower(right)) return MarkKind::kBrokenWord;
  if (IsUpper(left) && IsUpper(right)) return MarkKind::kBrokenWord;
  if (IsLower(left) && IsUpper(right)) return MarkKind::kHyphen;
  if (IsDigit(right)) return MarkKind::kHyphen;
  return MarkKind::kLeftAsIs;
}

// The mark at `mark`, not the text's first byte; the byte after the last
// is the NUL.
MarkKind ClassifyMarkAt(const WorkingTexts& t, int64_t mark) {
  const uint8_t right = mark + 1 < t.SourceLength ? t.SourceText[mark + 1] : 0;
  return ClassifyMark(t.SourceText[mark - 1], right);
}

int64_t WordLength(const BrokenWord& word) { return word.left_length + word.right_length; }

bool IsEdgeSign(uint8_t b) { return b == '-' || b == '\''; }

// The in-word bytes on either side of the mark, less one hyphen or
// apostrophe at each outer edge (a quote or a dash around the word).
BrokenWord DelimitWord(const WorkingTexts& t, int64_t mark) {
  const uint8_t* text = t.SourceText;
  int64_t start = mark - 1;
  while (start >= 0 && IsInWord(text[start])) --start;
  ++start;
  if (IsEdgeSign(text[start])) ++start;
  int64_t end = mark + 1;
  while (end < t.SourceLength && IsInWord(text[end])) ++end;
  if (IsEdgeSign(text[end - 1])) --end;
  return {start, mark - start, mark + 1, end - mark - 1};
}

// --- The forms of a broken word ---

// Each NUL-terminated, with room for the longest word weighed: cp866 for
// the question and the book, cp1251 for the speller.
struct WordForms {
  static constexpr std::size_t kRoom = kLongestBrokenWord + 3;
  char prompt[kRoom];          // left, "-", a space, right: the word as broken
  char hyphenated[kRoom];      // left, "-", right
  char joined[kRoom];          // left, right
  char hyphenated_win[kRoom];  // the same two in cp1251
  char joined_win[kRoom];
};

void BuildForms(const uint8_t* source, const BrokenWord& word, WordForms* forms) {
  const char* left = reinterpret_cast<const char*>(source + word.left_start);
  const char* right = reinterpret_cast<const char*>(source + word.right_start);
  const auto nl = static_cast<std::size_t>(word.left_length);
  const auto nr = static_cast<std::size_t>(word.right_length);
  for (char* form : {forms->prompt, forms->hyphenated, forms->joined, forms->hyphenated_win,
                     forms->joined_win}) {
    std::memcpy(form, left, nl);
  }
  forms->prompt[nl] = '-';
  forms->prompt[nl + 1] = ' ';
  forms->hyphenated[nl] = forms->hyphenated_win[nl] = '-';
  std::memcpy(forms->prompt + nl + 2, right, nr);
  std::memcpy(forms->hyphenated + nl + 1, right, nr);
  std::memcpy(forms->hyphenated_win + nl + 1, right, nr);
  std::memcpy(forms->joined + nl, right, nr);
  std::memcpy(forms->joined_win + nl, right, nr);
  forms->prompt[nl + nr + 2] = 0;
  forms->hyphenated[nl + nr + 1] = forms->hyphenated_win[nl + nr + 1] = 0;
  forms->joined[nl + nr] = forms->joined_win[nl + nr] = 0;
  OemToAnsiInPlace(forms->hyphenated_win, nl + nr + 1);
  OemToAnsiInPlace(forms->joined_win, nl + nr);
}

// --- The pass ---

struct PassState {
  WorkingTexts& texts;
  SpellEngine* speller;  // null without a usable speller
  Asker& asker;
  Questions questions;
  SpellerVerdicts verdicts;
  BookWordIndex index;
  bool scanning;  // the book searched by FindWholeWord instead of the index
  // What was known of each word the pass weighs before it began: its
  // number in the index, or the speller's outcome.
  uint32_t* indexed_as;
  std::size_t indexed_as_capacity;
  // Without a speller, /few asks whether the pieces stand in the book.
  BookPieces pieces;
  bool pieces_known;  // false when the table could not be had: all are asked
  WordForms forms;
  std::size_t word;  // how many broken words were weighed before this one
  std::size_t weighed_words;  // how many the index was built for

  ~PassState() { FreeArray(indexed_as); }
};

constexpr uint32_t kNotIndexed = UINT32_MAX;
constexpr uint32_t kKeptBySpeller = UINT32_MAX - 1;
constexpr uint32_t kJoinedBySpeller = UINT32_MAX - 2;

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// Calls `visit` with every broken word the pass will weigh, in order.
template <typename Visit>
void ForEachWeighedWord(const WorkingTexts& t, Visit visit) {
  const auto length = static_cast<std::size_t>(t.SourceLength);
  for (const void* at = std::memchr(t.SourceText, kHyphenMark, length); at != nullptr;) {
    const int64_t mark = static_cast<const uint8_t*>(at) - t.SourceText;
    const auto next = static_cast<std::size_t>(mark + 1);
    at = std::memchr(t.SourceText + next, kHyphenMark, length - next);
    if (mark < 1 || ClassifyMarkAt(t, mark) != MarkKind::kBrokenWord) continue;
    const BrokenWord word = DelimitWord(t, mark);
    if (WordLength(word) <= kLongestBrokenWord) visit(word);
  }
}

// What the speller makes of the word, as Decide asks it first: kept,
// joined, or kNotIndexed when it settles neither form. A word it settles
// never reaches the book while the speller stays as it is.
uint32_t SpellersOutcome(PassState& s, const BrokenWord& word) {
  if (s.speller == nullptr) return kNotIndexed;
  BuildForms(s.texts.SourceText, word, &s.forms);
  if (s.verdicts.Settles(*s.speller, s.forms.hyphenated_win)) return kKeptBySpeller;
  if (s.verdicts.Settles(*s.speller, s.forms.joined_win)) return kJoinedBySpeller;
  return kNotIndexed;
}

// The index knows the two forms of every mark the pass will weigh but those
// the speller settles (in a modern book all but one in fifty; the pass
// takes its outcome as it stands until the speller learns a word). False
// when it cannot serve: memory is short, or the source holds a NUL, where
// the scan stops and the index would go on (the code-page step drops NULs,
// so only a text given to the pass directly can hold one).
bool BuildIndex(PassState& s) {
  const WorkingTexts& t = s.texts;
  const auto length = static_cast<std::size_t>(t.SourceLength);
  if (std::memchr(t.SourceText, 0, length) != nullptr) return false;
  std::size_t marks = 0;
  for (const void* at = std::memchr(t.SourceText, kHyphenMark, length); at != nullptr; ++marks) {
    const auto next = static_cast<std::size_t>(static_cast<const uint8_t*>(at) - t.SourceText + 1);
    at = std::memchr(t.SourceText + next, kHyphenMark, length - next);
  }
  if (!GrowArray(&s.indexed_as, &s.indexed_as_capacity, marks)) return false;
  // Without a speller every word goes into the index: its tables are made
  // at their size at once. With one, the few it leaves open grow them, and
  // the speller's verdicts take about one form a word.
  if (s.speller == nullptr && !s.index.Reserve(marks)) return false;
  if (s.speller != nullptr) s.verdicts.Reserve(marks);
  // The words go to the index in the order the pass meets them, a batch at
  // a time: a list of them all would be new memory, 32 bytes a word, for a
  // moment.
  constexpr std::size_t kBatch = 512;
  BrokenWord batch[kBatch];
  std::size_t in_batch = 0;
  uint32_t indexed = 0;
  bool added = true;
  ForEachWeighedWord(t, [&](const BrokenWord& word) {
    const uint32_t outcome = SpellersOutcome(s, word);
    if (outcome != kNotIndexed) {
      s.indexed_as[s.weighed_words++] = outcome;
      return;
    }
    s.indexed_as[s.weighed_words++] = indexed++;
    batch[in_batch++] = word;
    if (in_batch == kBatch) {
      added = added && s.index.AddWords(t.SourceText, batch, in_batch);
      in_batch = 0;
    }
  });
  added = added && s.index.AddWords(t.SourceText, batch, in_batch);
  return added && s.index.ReadSource(t.SourceText, t.SourceLength);
}

// Calls `visit(start, length)` for each piece of `text`: the bytes between
// its hyphens, empty ones passed over.
template <typename Visit>
void ForEachPiece(const uint8_t* text, int64_t length, Visit visit) {
  int64_t start = 0;
  for (int64_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != '-') continue;
    if (i > start) visit(start, i - start);
    start = i + 1;
  }
}

// Without a speller, /few needs to know which pieces of the broken words
// stand as whole words in the book. False when memory is short.
bool FindPiecesInBook(PassState& s) {
  const WorkingTexts& t = s.texts;
  bool added = true;
  const auto add_pieces = [&](int64_t start, int64_t length) {
    ForEachPiece(t.SourceText + start, length, [&](int64_t at, int64_t piece) {
      added = added && s.pieces.AddPiece(t.SourceText + start + at, piece);
    });
  };
  ForEachWeighedWord(t, [&](const BrokenWord& word) {
    add_pieces(word.left_start, word.left_length);
    add_pieces(word.right_start, word.right_length);
  });
  if (added) s.pieces.ReadSource(t.SourceText, t.SourceLength);
  return added;
}

// What was known of the `n`-th weighed word before the pass began: its
// number in the index, the speller's outcome, or kNotIndexed.
uint32_t KnownAtStart(const PassState& s, std::size_t n) {
  return !s.scanning && n < s.weighed_words ? s.indexed_as[n] : kNotIndexed;
}

// The `n`-th weighed word's number in the index, or kNotIndexed.
uint32_t IndexedAs(const PassState& s, std::size_t n) {
  const uint32_t known = KnownAtStart(s, n);
  return known < kJoinedBySpeller ? known : kNotIndexed;
}

// The joined form (or the hyphenated one) of the word at the mark as a
// whole word in the text written so far, or in the rest of the source from
// the mark on. The book is scanned for a word the index left out: the
// speller settled it when the pass began, but has learned a word since.
bool InBook(PassState& s, bool hyphenated) {
  WorkingTexts& t = s.texts;
  const uint32_t indexed = IndexedAs(s, s.word);
  if (indexed != kNotIndexed) {
    return s.index.InBook(indexed, hyphenated, t.TargetText, t.TargetLength, t.Cursor);
  }
  // The text written so far as a terminated string; room for this NUL is
  // always kept beside the text.
  t.TargetText[t.TargetLength] = 0;
  const uint8_t* form = Bytes(hyphenated ? s.forms.hyphenated : s.forms.joined);
  return FindWholeWord(form, t.TargetText) == 1 ||
         FindWholeWord(form, t.SourceText + t.Cursor) == 1;
}

enum class Outcome { kKeep, kJoin, kMark };

// A question, and then its echo, each go to the console in one write: with
// the answers piped in, a short book may ask a thousand questions.
void WriteInOnePiece(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  ConsoleWrite(text.data(), text.size());
}

template <std::size_t N>
std::string_view View(const Cp866String<N>& text) {
  return {text.text, text.length};
}

// The user's answer goes into the user dictionary, so that the speller
// decides the word from now on, in this book and in every later one: the
// hyphenated form when the hyphen was kept, else the joined one. A
// dictionary that takes no word is said once a run; the run goes on.
void RememberAnswer(PassState& s, Outcome outcome) {
  SpellEngine* speller = s.speller;
  if (speller == nullptr || outcome == Outcome::kMark || speller->UserWordsRefused) return;
  const char* form = outcome == Outcome::kKeep ? s.forms.hyphenated_win : s.forms.joined_win;
  if (speller->AddWord(form) == 0) {
    s.verdicts.ForgetAll();
    return;
  }
  const std::string& path = speller->UserDictionaryPath;
  if (path.empty()) {
    ConsoleWrite(kNoUserDictionary);
    return;
  }
  ConsoleWrite(kCannotRemember);
  ConsoleWriteRaw(path.data(), path.size());
}

// The question shows the word as it was broken and reads one key. A key
// given is remembered; the end of the input gives no answer to remember.
Outcome AskUser(PassState& s, const BrokenWord& word) {
  const std::string_view prompt(s.forms.prompt, static_cast<std::size_t>(WordLength(word) + 2));
  WriteInOnePiece({View(kQuestionStart), prompt, View(kQuestionEnd)});
  const std::string_view left = prompt.substr(0, static_cast<std::size_t>(word.left_length));
  const std::string_view right = prompt.substr(static_cast<std::size_t>(word.left_length) + 2);
  const int key = s.asker.ReadAnswerKey(left, right);
  Outcome outcome = Outcome::kJoin;
  switch (key) {
    case 'Y':
    case 'y':
    case 0xAD:  // н
    case 0x8D:  // Н
      WriteInOnePiece({View(kKeepEcho), left, "-", right});
      outcome = Outcome::kKeep;
      break;
    case '#':
    case 0xFC:  // №
    case '3':
      WriteInOnePiece({View(kMarkEcho), left, "#", right});
      outcome = Outcome::kMark;
      break;
    default:
      WriteInOnePiece({View(kJoinEcho), left, right});
      break;
  }
  if (key != kInputEnded && key != kCtrlC) RememberAnswer(s, outcome);
  return outcome;
}

// A piece of the hyphenated form (cp866 at `start` in the forms) that is a
// word on its own: the speller accepts it or, without one, it stands in the
// book. A piece of one letter must be one of the one-letter words too.
bool IsPieceAWord(PassState& s, int64_t start, int64_t length) {
  const auto* piece = Bytes(s.forms.hyphenated + start);
  const bool one_letter_word =
      std::memchr(kOneLetterWords.text, piece[0], kOneLetterWords.length) != nullptr;
  if (length == 1 && !one_letter_word) return false;
  if (s.speller == nullptr) return !s.pieces_known || s.pieces.Found(piece, length);
  char win[WordForms::kRoom];
  std::memcpy(win, s.forms.hyphenated_win + start, static_cast<std::size_t>(length));
  win[length] = 0;
  return s.speller->CheckWord(win) == 0;
}

// Where a real hyphenated form may be: every piece a word on its own.
bool IsHyphenPlausible(PassState& s, const BrokenWord& word) {
  bool plausible = true;
  ForEachPiece(Bytes(s.forms.hyphenated), WordLength(word) + 1, [&](int64_t start, int64_t length) {
    plausible = plausible && IsPieceAWord(s, start, length);
  });
  return plausible;
}

// The speller tries the hyphenated form first, the book the joined one; the
// user decides what neither settles, with /few only where a hyphen is
// plausible: elsewhere the word is joined, as without an answer. What the
// speller said of the word when the pass began holds until it learns one.
Outcome Decide(PassState& s, const BrokenWord& word) {
  if (!s.verdicts.HasForgotten()) {
    const uint32_t known = KnownAtStart(s, s.word);
    if (known == kKeptBySpeller) return Outcome::kKeep;
    if (known == kJoinedBySpeller) return Outcome::kJoin;
  }
  // The forms are built once, when the speller or the scan first reads
  // them, or else for /few and the question: the index needs none.
  const bool indexed = IndexedAs(s, s.word) != kNotIndexed;
  if (s.speller != nullptr || !indexed) BuildForms(s.texts.SourceText, word, &s.forms);
  if (s.speller != nullptr) {
    if (s.verdicts.Settles(*s.speller, s.forms.hyphenated_win)) return Outcome::kKeep;
    if (s.verdicts.Settles(*s.speller, s.forms.joined_win)) return Outcome::kJoin;
  }
  if (InBook(s, false)) return Outcome::kJoin;
  if (InBook(s, true)) return Outcome::kKeep;
  if (s.speller == nullptr && indexed) BuildForms(s.texts.SourceText, word, &s.forms);
  if (s.questions == Questions::kPlausible && !IsHyphenPlausible(s, word)) return Outcome::kJoin;
  return AskUser(s, word);
}

// How many words on the index's entries are fetched from memory.
constexpr std::size_t kWordsFetchedAhead = 4;

// The mark at Cursor between two letters of one case. Its parts are copied
// like any other bytes; here at most one byte stands for the mark. Returns
// the word weighed, for the index, or none.
BrokenWord ResolveBrokenWord(PassState& s) {
  WorkingTexts& t = s.texts;
  const BrokenWord word = DelimitWord(t, t.Cursor);
  if (WordLength(word) > kLongestBrokenWord) {
    AppendToTarget(t, kHyphenMark);
    return BrokenWord{};
  }
  const uint32_t ahead = IndexedAs(s, s.word + kWordsFetchedAhead);
  if (ahead != kNotIndexed) s.index.FetchEntriesAhead(ahead);
  switch (Decide(s, word)) {
    case Outcome::kKeep:
      AppendToTarget(t, '-');
      break;
    case Outcome::kMark:
      AppendToTarget(t, '#');
      break;
    case Outcome::kJoin:
      break;
  }
  return word;
}

// The "^" at Cursor.
void HandleMark(PassState& s) {
  WorkingTexts& t = s.texts;
  const int64_t before = t.TargetLength;
  BrokenWord weighed{};
  if (t.Cursor == 0) {
    AppendToTarget(t, kHyphenMark);
  } else {
    switch (ClassifyMarkAt(t, t.Cursor)) {
      case MarkKind::kBrokenWord:
        weighed = ResolveBrokenWord(s);
        break;
      case MarkKind::kHyphen:
        AppendToTarget(t, '-');
        break;
      case MarkKind::kLeftAsIs:
        AppendToTarget(t, kHyphenMark);
        break;
    }
  }
  std::size_t word = kNoBrokenWord;
  if (weighed.left_length > 0) {
    const uint32_t indexed = IndexedAs(s, s.word++);
    if (indexed != kNotIndexed) word = indexed;
  }
  if (!s.scanning) {
    s.index.NoteMarkHandled(t.TargetText, before, t.TargetLength, word, weighed);
  }
}

// The bytes from Cursor up to the next "^" (at most a stretch of them),
// copied as they stand. False when a "^" stands at Cursor.
bool CopyUpToNextMark(PassState& s) {
  WorkingTexts& t = s.texts;
  const int64_t limit = NextStretch(t);
  const uint8_t* from = t.SourceText + t.Cursor;
  const void* mark = std::memchr(from, kHyphenMark, static_cast<std::size_t>(limit));
  const int64_t count = mark == nullptr ? limit : static_cast<const uint8_t*>(mark) - from;
  if (count == 0) return false;
  if (!TargetHasRoom(t, static_cast<std::size_t>(count))) return true;
  std::memcpy(t.TargetText + t.TargetLength, from, static_cast<std::size_t>(count));
  if (!s.scanning) s.index.NoteCopiedBytes(t.TargetText, t.TargetLength, count);
  t.TargetLength += count;
  t.Cursor += count;
  return true;
}

}  // namespace

void RemoveHyphenation(WorkingTexts& texts, SpellEngine* speller, Asker& asker,
                       BookSearch search, Questions questions) {
  PassState s{texts, speller, asker, questions, {}, {}, true, nullptr, 0, {}, false, {}, 0, 0};
  s.scanning = search == BookSearch::kScanned || !BuildIndex(s);
  if (questions == Questions::kPlausible && speller == nullptr) {
    s.pieces_known = FindPiecesInBook(s);
  }
  while (!PassMustStop(texts) && texts.Cursor < texts.SourceLength) {
    if (CopyUpToNextMark(s)) continue;
    HandleMark(s);
    ++texts.Cursor;
  }
}
