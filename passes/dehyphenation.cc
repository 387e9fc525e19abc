#include "passes/dehyphenation.h"

#include <cstdlib>
#include <cstring>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "driver/buffers.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/oem_to_ansi.h"
#include "spell/spell_engine.h"

BookSearch HyphenBookSearch = BookSearch::kIndexed;
AnswerKeyReader ReadAnswerKey = ReadKey;

namespace {

constexpr auto kQuestionStart = Cp866("\n   ");
constexpr auto kQuestionEnd = Cp866(" - дефис? (Y/N/#) ");
constexpr auto kKeepEcho = Cp866("Y  -->  ");
constexpr auto kMarkEcho = Cp866("#  -->  ");
constexpr auto kJoinEcho = Cp866("N  -->  ");

// The bytes a broken word is made of.
bool IsInWord(uint8_t b) { return IsWordByte(b) || b == '-' || b == '\''; }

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

// The two parts of a broken word, in the source.
struct BrokenWord {
  int64_t left_start;
  int64_t left_length;
  int64_t right_start;
  int64_t right_length;
};

bool IsEdgeSign(uint8_t b) { return b == '-' || b == '\''; }

// The in-word bytes on either side of the mark, less one hyphen or
// apostrophe at each outer edge (a quote or a dash around the word).
BrokenWord DelimitWord(int64_t mark) {
  int64_t start = mark - 1;
  while (start >= 0 && IsInWord(SourceText[start])) --start;
  ++start;
  if (IsEdgeSign(SourceText[start])) ++start;
  int64_t end = mark + 1;
  while (end < SourceLength && IsInWord(SourceText[end])) ++end;
  if (IsEdgeSign(SourceText[end - 1])) --end;
  return {start, mark - start, mark + 1, end - mark - 1};
}

uint8_t* Form(int64_t offset) { return LineOut + offset; }

int64_t WordLength(const BrokenWord& word) { return word.left_length + word.right_length; }

// The five forms of the word in their slots of LineOut, the speller's two in
// cp1251, and a NUL after the text written so far for the book search.
void BuildForms(const BrokenWord& word) {
  const uint8_t* left = SourceText + word.left_start;
  const uint8_t* right = SourceText + word.right_start;
  const auto nl = static_cast<std::size_t>(word.left_length);
  const auto nr = static_cast<std::size_t>(word.right_length);
  constexpr int64_t kOffsets[] = {kPromptFormOffset, kHyphenatedFormOffset, kJoinedFormOffset,
                                  kHyphenatedWinFormOffset, kJoinedWinFormOffset};
  for (int64_t offset : kOffsets) std::memcpy(Form(offset), left, nl);
  Form(kPromptFormOffset)[nl] = '-';
  Form(kPromptFormOffset)[nl + 1] = ' ';
  Form(kHyphenatedFormOffset)[nl] = '-';
  Form(kHyphenatedWinFormOffset)[nl] = '-';
  std::memcpy(Form(kPromptFormOffset) + nl + 2, right, nr);
  std::memcpy(Form(kHyphenatedFormOffset) + nl + 1, right, nr);
  std::memcpy(Form(kJoinedFormOffset) + nl, right, nr);
  std::memcpy(Form(kHyphenatedWinFormOffset) + nl + 1, right, nr);
  std::memcpy(Form(kJoinedWinFormOffset) + nl, right, nr);
  Form(kPromptFormOffset)[nl + nr + 2] = 0;
  Form(kHyphenatedFormOffset)[nl + nr + 1] = 0;
  Form(kJoinedFormOffset)[nl + nr] = 0;
  Form(kHyphenatedWinFormOffset)[nl + nr + 1] = 0;
  Form(kJoinedWinFormOffset)[nl + nr] = 0;
  OemToAnsiInPlace(reinterpret_cast<char*>(Form(kHyphenatedWinFormOffset)), nl + nr + 1);
  OemToAnsiInPlace(reinterpret_cast<char*>(Form(kJoinedWinFormOffset)), nl + nr);
  // Room for this NUL is always kept beside the text.
  TargetText[TargetLength] = 0;
}

// The speller settles a form only when it accepts it and offers exactly it,
// case included, as its first suggestion.
bool SpellerSettles(const uint8_t* form) {
  const char* word = reinterpret_cast<const char*>(form);
  return Speller->CheckWord(word) == 0 && Speller->GetSuggestions(word) == 0 &&
         Speller->SuggestionCount >= 1 && Speller->Suggestions[0] != nullptr &&
         std::strcmp(Speller->Suggestions[0], word) == 0;
}

// --- The book's whole words, for the search ---
//
// A form is made of in-word bytes only, and kFoldTable gives "*" to every
// other byte, so a form stands as a whole word in a text exactly when some
// maximal run of in-word bytes, not at the text's first byte, folds to the
// same bytes as the form. Two tables of the distinct folded runs answer the
// search: one of the whole source, each run with the place of its last
// occurrence (the rest of the source from the mark holds the runs that start
// after it), and one of the text written so far, filled as the text grows.
// The run still open at the end of the written text (the left part of the
// word, and whatever was joined before it) is compared on its own.

// A distinct run, named by where one occurrence stands in its text; a slot
// with length 0 is free.
struct RunSlot {
  int64_t start;
  int64_t last_start;
  uint32_t length;
  uint32_t hash;
};

struct RunTable {
  RunSlot* slots = nullptr;
  std::size_t capacity = 0;  // a power of two
  std::size_t used = 0;
};

uint32_t FoldedHash(const uint8_t* bytes, int64_t length) {
  uint64_t hash = 14695981039346656037ull;
  for (int64_t i = 0; i < length; ++i) {
    hash = (hash ^ kFoldTable[bytes[i]]) * 1099511628211ull;
  }
  return static_cast<uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> 32);
}

bool FoldedEqual(const uint8_t* a, const uint8_t* b, int64_t length) {
  for (int64_t i = 0; i < length; ++i) {
    if (kFoldTable[a[i]] != kFoldTable[b[i]]) return false;
  }
  return true;
}

// The slot holding the run that folds like `word`, or the free slot where
// it would go.
RunSlot* ProbeRun(const RunTable& table, const uint8_t* text, const uint8_t* word,
                  int64_t length, uint32_t hash) {
  const std::size_t mask = table.capacity - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    RunSlot* slot = &table.slots[i];
    if (slot->length == 0) return slot;
    if (slot->hash == hash && slot->length == length &&
        FoldedEqual(text + slot->start, word, length)) {
      return slot;
    }
  }
}

bool GrowRunTable(RunTable* table) {
  const std::size_t capacity = table->capacity == 0 ? 1024 : 2 * table->capacity;
  auto* slots = static_cast<RunSlot*>(std::calloc(capacity, sizeof(RunSlot)));
  if (slots == nullptr) return false;
  for (std::size_t i = 0; i < table->capacity; ++i) {
    const RunSlot& old = table->slots[i];
    if (old.length == 0) continue;
    std::size_t j = old.hash & (capacity - 1);
    while (slots[j].length != 0) j = (j + 1) & (capacity - 1);
    slots[j] = old;
  }
  std::free(table->slots);
  table->slots = slots;
  table->capacity = capacity;
  return true;
}

void FreeRunTable(RunTable* table) {
  std::free(table->slots);
  *table = RunTable{};
}

// Notes the run text[start, start + length); false when memory ran out.
bool AddRun(RunTable* table, const uint8_t* text, int64_t start, int64_t length) {
  if (2 * (table->used + 1) > table->capacity && !GrowRunTable(table)) return false;
  const uint32_t hash = FoldedHash(text + start, length);
  RunSlot* slot = ProbeRun(*table, text, text + start, length, hash);
  if (slot->length == 0) {
    *slot = {start, start, static_cast<uint32_t>(length), hash};
    ++table->used;
  }
  slot->last_start = start;
  return true;
}

const RunSlot* FindRun(const RunTable& table, const uint8_t* text, const uint8_t* word,
                       int64_t length) {
  if (table.capacity == 0) return nullptr;
  const RunSlot* slot = ProbeRun(table, text, word, length, FoldedHash(word, length));
  return slot->length == 0 ? nullptr : slot;
}

// The index of one run of the pass; filled on the first search, so a text
// whose marks are all settled otherwise costs nothing.
struct BookIndex {
  bool scanning = false;  // search by FindWholeWord instead
  bool source_indexed = false;
  RunTable source_runs;
  RunTable written_runs;
  int64_t written_indexed = 0;  // bytes of TargetText looked at so far
  int64_t open_run_start = -1;  // the run not yet ended by a non-word byte
};

BookIndex book_index;

void StartBookIndex() {
  book_index = BookIndex{};
  // The scan stops at a NUL where the index would go on: a text holding one
  // is searched as it is. (The code-page step drops NULs, so only a text
  // given to the pass directly can hold one.)
  book_index.scanning =
      HyphenBookSearch == BookSearch::kScanned ||
      std::memchr(SourceText, 0, static_cast<std::size_t>(SourceLength)) != nullptr;
}

void EndBookIndex() {
  FreeRunTable(&book_index.source_runs);
  FreeRunTable(&book_index.written_runs);
}

// Without memory for the index the pass searches by scanning, with the same
// answers, only slower.
void FallBackToScanning() {
  EndBookIndex();
  book_index.scanning = true;
}

bool IndexSource() {
  for (int64_t i = 0; i < SourceLength;) {
    if (!IsInWord(SourceText[i])) {
      ++i;
      continue;
    }
    const int64_t start = i;
    while (i < SourceLength && IsInWord(SourceText[i])) ++i;
    if (!AddRun(&book_index.source_runs, SourceText, start, i - start)) return false;
  }
  book_index.source_indexed = true;
  return true;
}

// Takes in the bytes written since the last search. Runs at the first byte
// never count, as in the scan.
bool IndexWrittenText() {
  for (; book_index.written_indexed < TargetLength; ++book_index.written_indexed) {
    const int64_t at = book_index.written_indexed;
    const bool in_word = IsInWord(TargetText[at]);
    if (in_word && book_index.open_run_start < 0) {
      book_index.open_run_start = at;
    } else if (!in_word && book_index.open_run_start >= 0) {
      const int64_t start = book_index.open_run_start;
      book_index.open_run_start = -1;
      if (start >= 1 &&
          !AddRun(&book_index.written_runs, TargetText, start, at - start)) {
        return false;
      }
    }
  }
  return true;
}

// The form as a whole word in the text written so far.
bool InWrittenText(const uint8_t* form, int64_t length) {
  if (!book_index.scanning && !IndexWrittenText()) FallBackToScanning();
  if (book_index.scanning) return FindWholeWord(form, TargetText) == 1;
  const int64_t open = book_index.open_run_start;
  if (open >= 1 && TargetLength - open == length &&
      FoldedEqual(TargetText + open, form, length)) {
    return true;
  }
  return FindRun(book_index.written_runs, TargetText, form, length) != nullptr;
}

// The form as a whole word in the rest of the source, from the mark on.
bool InRestOfSource(const uint8_t* form, int64_t length) {
  if (!book_index.scanning && !book_index.source_indexed && !IndexSource()) {
    FallBackToScanning();
  }
  if (book_index.scanning) return FindWholeWord(form, SourceText + Cursor) == 1;
  const RunSlot* run = FindRun(book_index.source_runs, SourceText, form, length);
  return run != nullptr && run->last_start > Cursor;
}

enum class Outcome { kKeep, kJoin, kMark };

template <std::size_t N>
void WriteEcho(const Cp866String<N>& echo, const char* left, const char* joint,
               const char* right) {
  ConsoleWrite(echo);
  ConsoleWrite(left, std::strlen(left));
  ConsoleWrite(joint, std::strlen(joint));
  ConsoleWrite(right, std::strlen(right));
}

// The question shows the word as it was broken and reads one key.
Outcome AskUser(const BrokenWord& word) {
  auto* prompt = reinterpret_cast<char*>(Form(kPromptFormOffset));
  ConsoleWrite(kQuestionStart);
  ConsoleWrite(prompt, static_cast<std::size_t>(WordLength(word) + 2));
  ConsoleWrite(kQuestionEnd);
  prompt[word.left_length] = 0;
  const char* left = prompt;
  const char* right = prompt + word.left_length + 2;
  switch (ReadAnswerKey()) {
    case 'Y':
    case 'y':
    case 0xAD:  // н
    case 0x8D:  // Н
      WriteEcho(kKeepEcho, left, "-", right);
      return Outcome::kKeep;
    case '#':
    case 0xFC:  // №
    case '3':
      WriteEcho(kMarkEcho, left, "#", right);
      return Outcome::kMark;
    default:
      WriteEcho(kJoinEcho, left, "", right);
      return Outcome::kJoin;
  }
}

// The speller tries the hyphenated form first, the book the joined one; the
// user decides what neither settles.
Outcome Decide(const BrokenWord& word) {
  const int64_t joined_length = WordLength(word);
  const int64_t hyphenated_length = joined_length + 1;
  if (SpellerUsable && Speller != nullptr) {
    if (SpellerSettles(Form(kHyphenatedWinFormOffset))) return Outcome::kKeep;
    if (SpellerSettles(Form(kJoinedWinFormOffset))) return Outcome::kJoin;
  }
  if (InWrittenText(Form(kJoinedFormOffset), joined_length)) return Outcome::kJoin;
  if (InRestOfSource(Form(kJoinedFormOffset), joined_length)) return Outcome::kJoin;
  if (InWrittenText(Form(kHyphenatedFormOffset), hyphenated_length)) return Outcome::kKeep;
  if (InRestOfSource(Form(kHyphenatedFormOffset), hyphenated_length)) return Outcome::kKeep;
  return AskUser(word);
}

// The mark at Cursor between two letters of one case. Its parts are copied
// by the loop like any other bytes; here at most one byte stands for the
// mark.
void ResolveBrokenWord() {
  const BrokenWord word = DelimitWord(Cursor);
  // A "word" too long for the form slots is no word of a book (a line of
  // data, a run of letters without spaces): the mark is left as it stands,
  // as for any mark that is no break, with no question about it.
  if (WordLength(word) > kLongestBrokenWord) {
    AppendToTarget(kHyphenMark);
    return;
  }
  BuildForms(word);
  switch (Decide(word)) {
    case Outcome::kKeep:
      AppendToTarget('-');
      break;
    case Outcome::kMark:
      AppendToTarget('#');
      break;
    case Outcome::kJoin:
      break;
  }
}

}  // namespace

void RemoveHyphenation() {
  if (!GrowLineOut(5 * kFormSlotSize)) {
    MemoryExhausted = true;
    return;
  }
  StartBookIndex();
  for (; !PassMustStop() && Cursor < SourceLength; ++Cursor) {
    const uint8_t b = SourceText[Cursor];
    if (b != kHyphenMark || Cursor == 0) {
      AppendToTarget(b);
      continue;
    }
    const uint8_t right = Cursor + 1 < SourceLength ? SourceText[Cursor + 1] : 0;
    switch (ClassifyMark(SourceText[Cursor - 1], right)) {
      case MarkKind::kBrokenWord:
        ResolveBrokenWord();
        break;
      case MarkKind::kHyphen:
        AppendToTarget('-');
        break;
      case MarkKind::kLeftAsIs:
        AppendToTarget(kHyphenMark);
        break;
    }
  }
  EndBookIndex();
}

// Horspool over folded bytes: the skip table gives each folded byte its
// distance from its last place in the word to the word's end.
int32_t FindWholeWord(const uint8_t* word, const uint8_t* text) {
  const auto word_length = static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(word)));
  const auto text_length = static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(text)));
  const int64_t last = word_length - 1;
  int32_t skip_table[256];
  for (int32_t& entry : skip_table) entry = static_cast<int32_t>(word_length);
  for (int64_t i = last; i >= 0; --i) {
    const uint8_t folded = kFoldTable[word[i]];
    if (skip_table[folded] == word_length) skip_table[folded] = static_cast<int32_t>(last - i);
  }
  int64_t p = 0;
  while (p <= text_length - word_length) {
    const uint8_t folded_end = kFoldTable[text[p + last]];
    if (folded_end != kFoldTable[word[last]]) {
      p += skip_table[folded_end];
      continue;
    }
    int64_t i = 0;
    while (i < last && kFoldTable[word[i]] == kFoldTable[text[p + i]]) ++i;
    if (i < last) {
      ++p;
      continue;
    }
    // The bounds are the raw bytes; the NUL after the text is a bound too.
    if (p >= 1 && !IsInWord(text[p - 1]) && !IsInWord(text[p + word_length])) return 1;
    p += word_length;
  }
  return 0;
}
