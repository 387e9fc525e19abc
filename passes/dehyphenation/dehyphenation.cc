// Dehyphenation: each "^" between two letters of one case is a word broken
// at a line end. The speller is asked first (the hyphenated form, then the
// joined one), then the book (the joined form, then the hyphenated one, as
// whole words in the text written so far or in the rest of the source),
// and what neither settles is the user's to answer; the pass remembers the
// answer (answer_memory.h).
#include "passes/dehyphenation/dehyphenation.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "containers/large_array.h"
#include "passes/dehyphenation/answer_memory.h"
#include "passes/dehyphenation/book_pieces.h"
#include "passes/dehyphenation/book_word_index.h"
#include "passes/dehyphenation/find_whole_word.h"
#include "passes/dehyphenation/mark_kind.h"
#include "passes/dehyphenation/speller_verdicts.h"
#include "platform/oem_to_ansi.h"
#include "spell/spell_engine.h"

namespace {

// The Russian words of one letter, in either case: a piece of one letter is
// a word only if it is one of them.
constexpr auto kOneLetterWords = Cp866("авиксоуяАВИКСОУЯ");

// --- Marks and words ---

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
  static constexpr std::size_t kRoom = kLongestBrokenWord + 2;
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
  for (char* form : {forms->hyphenated, forms->joined, forms->hyphenated_win, forms->joined_win}) {
    std::memcpy(form, left, nl);
  }
  forms->hyphenated[nl] = forms->hyphenated_win[nl] = '-';
  std::memcpy(forms->hyphenated + nl + 1, right, nr);
  std::memcpy(forms->hyphenated_win + nl + 1, right, nr);
  std::memcpy(forms->joined + nl, right, nr);
  std::memcpy(forms->joined_win + nl, right, nr);
  forms->hyphenated[nl + nr + 1] = forms->hyphenated_win[nl + nr + 1] = 0;
  forms->joined[nl + nr] = forms->joined_win[nl + nr] = 0;
  OemToAnsiInPlace(forms->hyphenated_win, nl + nr + 1);
  OemToAnsiInPlace(forms->joined_win, nl + nr);
}

// --- The pass ---

// What was known of a weighed word when the pass began: nothing (the book
// is scanned, or the word lies past the last), its number in the index, or
// the speller's outcome, which keeps it out of the index.
enum class Known { kNothing, kIndexed, kKeptBySpeller, kJoinedBySpeller };

// Four bytes a mark of the book, as the number alone took.
struct KnownWord {
  Known kind : 2;
  uint32_t index : 30;  // its number in the index, when kIndexed
};

// A book with more broken words than the numbers hold is scanned.
constexpr std::size_t kMostIndexedWords = std::size_t{1} << 30;

KnownWord MakeKnownWord(Known kind, uint32_t index) {
  KnownWord known;
  known.kind = kind;
  known.index = index;
  return known;
}

struct PassState {
  PassState(WorkingTexts& t, SpellEngine* engine, Asker& a, Questions q)
      : texts(t), speller(engine), asker(a), questions(q) {}
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;

  WorkingTexts& texts;
  SpellEngine* speller;  // null without a usable speller
  Asker& asker;
  Questions questions;
  SpellerVerdicts verdicts;
  AnswerMemory memory{speller, verdicts};  // teaches the speller the answers
  BookWordIndex index;
  bool scanning = true;  // the book searched by FindWholeWord instead of the index
  // What was known of each word the pass weighs before it began.
  LargeArray<KnownWord> known;
  // Without a speller, /few asks whether the pieces stand in the book.
  BookPieces pieces;
  bool pieces_known = false;  // false when the table could not be had: all are asked
  WordForms forms{};
  std::size_t word = 0;  // how many broken words were weighed before this one
  std::size_t weighed_words = 0;  // how many the index was built for
};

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

// A weighed word's two cp1251 forms, made a few words before the speller's
// verdicts on them are looked up, so that the table's slots for them are
// fetched from memory meanwhile.
struct SpellerForms {
  BrokenWord word;
  std::size_t joined_length;  // the hyphenated form is one byte longer
  uint32_t hyphenated_hash;
  uint32_t joined_hash;
  char hyphenated_win[WordForms::kRoom];
  char joined_win[WordForms::kRoom];
};

// How many words ahead of their looks the forms are made.
constexpr std::size_t kFormsMadeAhead = 8;

void MakeSpellerForms(const PassState& s, const BrokenWord& word, SpellerForms* forms) {
  const char* left = reinterpret_cast<const char*>(s.texts.SourceText + word.left_start);
  const char* right = reinterpret_cast<const char*>(s.texts.SourceText + word.right_start);
  const auto nl = static_cast<std::size_t>(word.left_length);
  const auto nr = static_cast<std::size_t>(word.right_length);
  forms->word = word;
  forms->joined_length = nl + nr;
  std::memcpy(forms->hyphenated_win, left, nl);
  forms->hyphenated_win[nl] = '-';
  std::memcpy(forms->hyphenated_win + nl + 1, right, nr);
  forms->hyphenated_win[nl + nr + 1] = 0;
  // Converted once: the hyphen is the same byte in both code pages.
  OemToAnsiInPlace(forms->hyphenated_win, nl + nr + 1);
  std::memcpy(forms->joined_win, forms->hyphenated_win, nl);
  std::memcpy(forms->joined_win + nl, forms->hyphenated_win + nl + 1, nr + 1);
  forms->hyphenated_hash = SpellerVerdicts::HashOf(forms->hyphenated_win, nl + nr + 1);
  forms->joined_hash = SpellerVerdicts::HashOf(forms->joined_win, nl + nr);
  s.verdicts.FetchAhead(forms->hyphenated_hash);
  s.verdicts.FetchAhead(forms->joined_hash);
}

// What the speller makes of the word, as Decide asks it first: kept,
// joined, or nothing when it settles neither form. A word it settles never
// reaches the book while the speller stays as it is.
Known SpellersOutcome(PassState& s, const SpellerForms& forms) {
  if (s.speller == nullptr) return Known::kNothing;
  if (s.verdicts.Settles(*s.speller, forms.hyphenated_win, forms.joined_length + 1,
                         forms.hyphenated_hash)) {
    return Known::kKeptBySpeller;
  }
  if (s.verdicts.Settles(*s.speller, forms.joined_win, forms.joined_length, forms.joined_hash)) {
    return Known::kJoinedBySpeller;
  }
  return Known::kNothing;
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
  if (marks > kMostIndexedWords || !s.known.Reserve(marks)) return false;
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
  const auto weigh = [&](const BrokenWord& word, Known outcome) {
    if (outcome != Known::kNothing) {
      s.known[s.weighed_words++] = MakeKnownWord(outcome, 0);
      return;
    }
    s.known[s.weighed_words++] = MakeKnownWord(Known::kIndexed, indexed++);
    batch[in_batch++] = word;
    if (in_batch == kBatch) {
      added = added && s.index.AddWords(t.SourceText, batch, in_batch);
      in_batch = 0;
    }
  };
  if (s.speller == nullptr) {
    ForEachWeighedWord(t, [&](const BrokenWord& word) { weigh(word, Known::kNothing); });
  } else {
    // The speller's verdicts are looked up kFormsMadeAhead words behind
    // the words whose forms are made.
    SpellerForms ahead[kFormsMadeAhead];
    std::size_t made = 0;
    ForEachWeighedWord(t, [&](const BrokenWord& word) {
      if (made >= kFormsMadeAhead) {
        const SpellerForms& due = ahead[made % kFormsMadeAhead];
        weigh(due.word, SpellersOutcome(s, due));
      }
      MakeSpellerForms(s, word, &ahead[made % kFormsMadeAhead]);
      ++made;
    });
    for (std::size_t n = made > kFormsMadeAhead ? made - kFormsMadeAhead : 0; n < made; ++n) {
      const SpellerForms& due = ahead[n % kFormsMadeAhead];
      weigh(due.word, SpellersOutcome(s, due));
    }
  }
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

// What was known of the `n`-th weighed word before the pass began.
KnownWord KnownAtStart(const PassState& s, std::size_t n) {
  return !s.scanning && n < s.weighed_words ? s.known[n] : MakeKnownWord(Known::kNothing, 0);
}

// The joined form (or the hyphenated one) of the word at the mark as a
// whole word in the text written so far, or in the rest of the source from
// the mark on. The book is scanned for a word the index left out: the
// speller settled it when the pass began, but has learned a word since.
bool InBook(PassState& s, bool hyphenated) {
  WorkingTexts& t = s.texts;
  const KnownWord known = KnownAtStart(s, s.word);
  if (known.kind == Known::kIndexed) {
    return s.index.InBook(known.index, hyphenated, t.TargetText, t.TargetLength, t.Cursor);
  }
  // The text written so far as a terminated string; room for this NUL is
  // always kept beside the text.
  t.TargetText[t.TargetLength] = 0;
  const uint8_t* form = Bytes(hyphenated ? s.forms.hyphenated : s.forms.joined);
  return FindWholeWord(form, t.TargetText) == 1 ||
         FindWholeWord(form, t.SourceText + t.Cursor) == 1;
}

// What neither the speller nor the book settles is the user's: the word
// shown as it was broken. The answer is remembered in its cp1251 forms.
Verdict AskUser(PassState& s, const BrokenWord& word) {
  const std::string_view hyphenated(s.forms.hyphenated,
                                    static_cast<std::size_t>(WordLength(word) + 1));
  const auto left_length = static_cast<std::size_t>(word.left_length);
  const BrokenWordQuestion question{hyphenated.substr(0, left_length),
                                    hyphenated.substr(left_length + 1)};
  const Answer answer = s.asker.Ask(question);
  s.memory.Remember(answer, s.forms.hyphenated_win, s.forms.joined_win);
  return answer.verdict;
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
Verdict Decide(PassState& s, const BrokenWord& word) {
  if (!s.verdicts.HasForgotten()) {
    const Known known = KnownAtStart(s, s.word).kind;
    if (known == Known::kKeptBySpeller) return Verdict::kKeep;
    if (known == Known::kJoinedBySpeller) return Verdict::kJoin;
  }
  // The forms are built once, when the speller or the scan first reads
  // them, or else for /few and the question: the index needs none.
  const bool indexed = KnownAtStart(s, s.word).kind == Known::kIndexed;
  if (s.speller != nullptr || !indexed) BuildForms(s.texts.SourceText, word, &s.forms);
  if (s.speller != nullptr) {
    if (s.verdicts.Settles(*s.speller, s.forms.hyphenated_win)) return Verdict::kKeep;
    if (s.verdicts.Settles(*s.speller, s.forms.joined_win)) return Verdict::kJoin;
  }
  if (InBook(s, false)) return Verdict::kJoin;
  if (InBook(s, true)) return Verdict::kKeep;
  if (s.speller == nullptr && indexed) BuildForms(s.texts.SourceText, word, &s.forms);
  if (s.questions == Questions::kPlausible && !IsHyphenPlausible(s, word)) return Verdict::kJoin;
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
  const KnownWord ahead = KnownAtStart(s, s.word + kWordsFetchedAhead);
  if (ahead.kind == Known::kIndexed) s.index.FetchEntriesAhead(ahead.index);
  switch (Decide(s, word)) {
    case Verdict::kKeep:
      AppendToTarget(t, '-');
      break;
    case Verdict::kMark:
      AppendToTarget(t, '#');
      break;
    case Verdict::kJoin:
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
    const KnownWord known = KnownAtStart(s, s.word++);
    if (known.kind == Known::kIndexed) word = known.index;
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
  PassState s(texts, speller, asker, questions);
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
