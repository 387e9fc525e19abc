#include "passes/dehyphenation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "charset/word_bytes.h"
#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/oem_to_ansi.h"
#include "platform/worker_thread.h"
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
bool AskSpeller(const uint8_t* form) {
  const char* word = reinterpret_cast<const char*>(form);
  return Speller->CheckWord(word) == 0 && Speller->GetSuggestions(word) == 0 &&
         Speller->SuggestionCount >= 1 && Speller->Suggestions[0] != nullptr &&
         std::strcmp(Speller->Suggestions[0], word) == 0;
}

// --- What the speller said of each form ---
//
// Its verdict on a form depends on the form alone, so each form is put to
// it once: a word broken in many places of the book is settled again by the
// verdict it had. Forms are kept byte for byte, case and all.

struct Verdict {
  std::size_t bytes;  // where the form begins in the store
  std::size_t length;
  uint32_t hash;
  bool settles;
};

struct SpellerVerdicts {
  Verdict* verdicts = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
  uint32_t* slots = nullptr;  // verdict index + 1; 0 is free
  std::size_t slot_capacity = 0;  // a power of two
  char* store = nullptr;
  std::size_t store_used = 0;
  std::size_t store_capacity = 0;
};

SpellerVerdicts speller_verdicts;

// The tables of the pass grow as the text's buffers do, in large pages when
// they are big.
template <typename T>
bool GrowArray(T** array, std::size_t* capacity, std::size_t needed) {
  if (needed <= *capacity) return true;
  std::size_t size = *capacity < 1024 ? 1024 : 2 * *capacity;
  if (size < needed) size = needed;
  uint8_t* grown = ResizeTextBuffer(reinterpret_cast<uint8_t*>(*array), *capacity * sizeof(T),
                                    size * sizeof(T));
  if (grown == nullptr) return false;
  *array = reinterpret_cast<T*>(grown);
  *capacity = size;
  return true;
}

// `count` cleared elements, or null.
template <typename T>
T* AllocateCleared(std::size_t count) {
  uint8_t* bytes = AllocateTableBuffer(count * sizeof(T));
  if (bytes != nullptr) std::memset(bytes, 0, count * sizeof(T));
  return reinterpret_cast<T*>(bytes);
}

template <typename T>
void FreeArray(T* array) {
  FreeTextBuffer(reinterpret_cast<uint8_t*>(array));
}

uint32_t* ProbeVerdict(const SpellerVerdicts& table, const char* form, std::size_t length,
                       uint32_t hash) {
  const std::size_t mask = table.slot_capacity - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    uint32_t* slot = &table.slots[i];
    if (*slot == 0) return slot;
    const Verdict& verdict = table.verdicts[*slot - 1];
    if (verdict.hash == hash && verdict.length == length &&
        std::memcmp(table.store + verdict.bytes, form, length) == 0) {
      return slot;
    }
  }
}

bool GrowVerdictSlots(SpellerVerdicts* table) {
  const std::size_t capacity = table->slot_capacity == 0 ? 4096 : 2 * table->slot_capacity;
  auto* slots = AllocateCleared<uint32_t>(capacity);
  if (slots == nullptr) return false;
  for (std::size_t v = 0; v < table->count; ++v) {
    std::size_t i = table->verdicts[v].hash & (capacity - 1);
    while (slots[i] != 0) i = (i + 1) & (capacity - 1);
    slots[i] = static_cast<uint32_t>(v + 1);
  }
  FreeArray(table->slots);
  table->slots = slots;
  table->slot_capacity = capacity;
  return true;
}

void EndSpellerVerdicts() {
  FreeArray(speller_verdicts.verdicts);
  FreeArray(speller_verdicts.slots);
  FreeArray(speller_verdicts.store);
  speller_verdicts = SpellerVerdicts{};
}

uint32_t ExactHash(const char* bytes, std::size_t length) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
  }
  return static_cast<uint32_t>(hash >> 32);
}

bool SpellerSettles(const uint8_t* form) {
  if (!FastPathsOn) return AskSpeller(form);
  SpellerVerdicts& table = speller_verdicts;
  const char* word = reinterpret_cast<const char*>(form);
  const std::size_t length = std::strlen(word);
  const uint32_t hash = ExactHash(word, length);
  if (table.count > 0) {
    const uint32_t* slot = ProbeVerdict(table, word, length, hash);
    if (*slot != 0) return table.verdicts[*slot - 1].settles;
  }
  const bool settles = AskSpeller(form);
  // Without memory to remember it, the verdict is only given.
  if ((2 * (table.count + 1) > table.slot_capacity && !GrowVerdictSlots(&table)) ||
      !GrowArray(&table.verdicts, &table.capacity, table.count + 1) ||
      !GrowArray(&table.store, &table.store_capacity, table.store_used + length)) {
    return settles;
  }
  std::memcpy(table.store + table.store_used, word, length);
  table.verdicts[table.count] = {table.store_used, length, hash, settles};
  table.store_used += length;
  *ProbeVerdict(table, word, length, hash) = static_cast<uint32_t>(++table.count);
  return settles;
}

// --- The book's whole words, for the search ---
//
// A form is made of in-word bytes only, and kFoldTable gives "*" to every
// other byte, so a form stands as a whole word in a text exactly when some
// maximal run of in-word bytes, not at the text's first byte, folds to the
// same bytes as the form. Both searches for the joined form join, and both
// for the hyphenated form keep, so all that counts for a form is whether it
// stands in the text written so far or in the rest of the source.
//
// The written text is the source with each "^" replaced by nothing or by one
// byte. So a clean run of the source, one with no "^" on either side, comes
// out whole and unchanged once the pass is past it; and since no run starts
// at a mark, a clean run stands either before the mark (in the written text)
// or after it (in the rest of the source): a form that folds like a clean
// run anywhere is found, at every mark. What is left:
// - runs of the source that touch a "^" (the parts of a broken word): found
//   in the rest of the source when the last of them starts after the mark;
// - runs of the written text that touch the place of a "^" (the run before
//   or after a mark, or a word joined across one): taken from the written
//   text itself, each once, when the pass writes the byte that ends them;
// - the run still open at the end of the written text (the left part of the
//   word, and whatever was joined before it), compared on its own.
// The forms the pass can ask about are known before it starts, the joined
// and the hyphenated form of every mark that qualifies, and one table holds
// what the book says of each.

// Up to this many folded bytes of a form stand in its entry; the rest of a
// longer one is in the table's store.
constexpr int64_t kHeadBytes = 16;

struct FormEntry {
  uint8_t head[kHeadBytes];  // its first folded bytes
  uint32_t length;
  uint32_t rest;  // where its folded bytes after the head begin in the store
  int64_t last_touching_start;  // -1 when none
  uint32_t hash;  // FoldedHash of its bytes
  bool clean_run_found;  // taken from its slot once the scan is done
  bool in_touched_written_run;
};

// A slot keeps its form's hash and a flag in `key` (0: the slot is free),
// so that a run that is no form is told so without a look at the entries.
// The flag: another form has the same hash, so that a run with the hash of
// a form already found may still be the other one.
struct FormSlot {
  uint32_t key;
  uint32_t entry;
};
constexpr uint32_t kHashShared = 1;
constexpr uint32_t kFlagBits = 1;

// One bit a hash value's share: a run that is no form is most often told so
// by the filter alone, small enough to stay in the cache.
constexpr std::size_t kFilterBits = std::size_t{1} << 19;

// The scan for clean runs asks a finer question: whether the run may be a
// form not yet found as a clean run. A count a hash value's share of the
// forms not found yet answers it; the common words are found early, and
// then their runs are passed over at once. A count that reaches its top
// stays there, which only costs looks.
constexpr std::size_t kUnfoundShares = std::size_t{1} << 18;
constexpr uint8_t kUnfoundTop = 255;

struct FormTable {
  FormEntry* entries = nullptr;
  std::size_t count = 0;
  std::size_t entry_capacity = 0;
  FormSlot* slots = nullptr;
  std::size_t slot_capacity = 0;  // a power of two
  uint64_t* filter = nullptr;     // kFilterBits bits
  uint8_t* unfound = nullptr;     // kUnfoundShares counts
  uint8_t* store = nullptr;
  std::size_t store_used = 0;
  std::size_t store_capacity = 0;
  int64_t shortest = INT64_MAX;
  int64_t longest = 0;
  // The entries of the joined and the hyphenated form of each mark that the
  // pass will ask about, two a mark, in the order of the marks.
  uint32_t* mark_forms = nullptr;
  std::size_t mark_form_count = 0;
  std::size_t mark_form_capacity = 0;
  // Where each "^" of the source stands: found once, read by every step
  // that builds the table.
  int64_t* marks = nullptr;
  std::size_t mark_count = 0;
  std::size_t mark_capacity = 0;
};

bool IsInWordFolded(uint8_t folded) { return folded != '*'; }

// A rotate and an exclusive or a byte: cheap enough for every run of the
// book; whole compares follow every match of the hash.
uint64_t HashStep(uint64_t hash, uint8_t folded) { return ((hash << 5) | (hash >> 59)) ^ folded; }

// Never 0, and the flag bits left free.
uint32_t FinishHash(uint64_t hash, int64_t length) {
  const auto mixed = static_cast<uint32_t>(
      ((hash + static_cast<uint64_t>(length)) * 0x9E3779B97F4A7C15ull) >> 32);
  return (mixed & ~(2 * kFlagBits + 1)) | (kFlagBits + 1);
}

uint32_t FoldedHash(const uint8_t* bytes, int64_t length) {
  uint64_t hash = 0;
  for (int64_t i = 0; i < length; ++i) hash = HashStep(hash, kFoldTable[bytes[i]]);
  return FinishHash(hash, length);
}

bool FoldedEqual(const uint8_t* a, const uint8_t* b, int64_t length) {
  for (int64_t i = 0; i < length; ++i) {
    if (kFoldTable[a[i]] != kFoldTable[b[i]]) return false;
  }
  return true;
}

bool MatchesFolded(const uint8_t* folded, const uint8_t* bytes, int64_t length) {
  for (int64_t i = 0; i < length; ++i) {
    if (folded[i] != kFoldTable[bytes[i]]) return false;
  }
  return true;
}

std::size_t FilterBit(uint32_t hash) { return (hash >> 7) & (kFilterBits - 1); }

bool FilterHas(const FormTable& table, uint32_t hash) {
  const std::size_t bit = FilterBit(hash);
  return (table.filter[bit / 64] >> (bit % 64)) & 1;
}

std::size_t UnfoundShare(uint32_t hash) { return (hash >> 7) & (kUnfoundShares - 1); }

bool SlotHashIs(uint32_t key, uint32_t hash) { return (key & ~kFlagBits) == hash; }

bool EntryFoldsLike(const FormTable& table, const FormEntry& entry, const uint8_t* bytes,
                    int64_t length) {
  if (entry.length != length) return false;
  const int64_t head = length < kHeadBytes ? length : kHeadBytes;
  return MatchesFolded(entry.head, bytes, head) &&
         MatchesFolded(table.store + entry.rest, bytes + head, length - head);
}

constexpr std::size_t kNoSlot = SIZE_MAX;

// The slot of the entry that folds like `bytes`, or the free slot where it
// would go.
std::size_t ProbeForm(const FormTable& table, const uint8_t* bytes, int64_t length, uint32_t hash) {
  const std::size_t mask = table.slot_capacity - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const FormSlot& slot = table.slots[i];
    if (slot.key == 0) return i;
    if (SlotHashIs(slot.key, hash) && EntryFoldsLike(table, table.entries[slot.entry], bytes, length)) {
      return i;
    }
  }
}

// The slot of the form that folds like `bytes`, or kNoSlot.
std::size_t FindForm(const FormTable& table, const uint8_t* bytes, int64_t length, uint32_t hash) {
  if (table.count == 0 || length < table.shortest || length > table.longest ||
      !FilterHas(table, hash)) {
    return kNoSlot;
  }
  const std::size_t slot = ProbeForm(table, bytes, length, hash);
  return table.slots[slot].key == 0 ? kNoSlot : slot;
}

FormEntry& EntryOf(const FormTable& table, std::size_t slot) {
  return table.entries[table.slots[slot].entry];
}

bool GrowSlots(FormTable* table, std::size_t capacity) {
  auto* slots = AllocateCleared<FormSlot>(capacity);
  if (slots == nullptr) return false;
  for (std::size_t i = 0; i < table->slot_capacity; ++i) {
    const FormSlot& old = table->slots[i];
    if (old.key == 0) continue;
    std::size_t j = (old.key & ~kFlagBits) & (capacity - 1);
    while (slots[j].key != 0) j = (j + 1) & (capacity - 1);
    slots[j] = old;
  }
  FreeArray(table->slots);
  table->slots = slots;
  table->slot_capacity = capacity;
  return true;
}

// Room for the forms of `marks` marks: each has two, and most forms come
// back at other marks, so the slots start at room for one a mark.
bool StartFormTable(FormTable* table, std::size_t marks) {
  table->filter = static_cast<uint64_t*>(std::calloc(kFilterBits / 64, sizeof(uint64_t)));
  table->unfound = static_cast<uint8_t*>(std::calloc(kUnfoundShares, 1));
  std::size_t capacity = 4096;
  while (3 * capacity < 4 * marks) capacity *= 2;
  // The entries of each mark's two forms fill their list whole: a table
  // buffer. The entries take only part of their room, as forms come back.
  table->mark_forms = reinterpret_cast<uint32_t*>(AllocateTableBuffer(2 * marks * sizeof(uint32_t)));
  table->mark_form_capacity = table->mark_forms != nullptr ? 2 * marks : 0;
  return table->filter != nullptr && table->unfound != nullptr && GrowSlots(table, capacity) &&
         table->mark_forms != nullptr &&
         GrowArray(&table->entries, &table->entry_capacity, 2 * marks);
}

// Notes a form the pass will ask about; its entry's index, or -1 when memory
// ran out.
int64_t AddForm(FormTable* table, const uint8_t* form, int64_t length, uint32_t hash) {
  if (4 * (table->count + 1) > 3 * table->slot_capacity &&
      !GrowSlots(table, 2 * table->slot_capacity)) {
    return -1;
  }
  const std::size_t slot = ProbeForm(*table, form, length, hash);
  if (table->slots[slot].key != 0) return table->slots[slot].entry;
  const int64_t head = length < kHeadBytes ? length : kHeadBytes;
  const auto rest = static_cast<std::size_t>(length - head);
  if (!GrowArray(&table->entries, &table->entry_capacity, table->count + 1) ||
      !GrowArray(&table->store, &table->store_capacity, table->store_used + rest)) {
    return -1;
  }
  FormEntry& entry = table->entries[table->count];
  entry = FormEntry{};
  for (int64_t i = 0; i < head; ++i) entry.head[i] = kFoldTable[form[i]];
  for (std::size_t i = 0; i < rest; ++i) {
    table->store[table->store_used + i] = kFoldTable[form[head + static_cast<int64_t>(i)]];
  }
  entry.length = static_cast<uint32_t>(length);
  entry.rest = static_cast<uint32_t>(table->store_used);
  entry.last_touching_start = -1;
  entry.hash = hash;
  table->store_used += rest;
  // The forms whose slots the probe went past with the same hash share it.
  uint32_t flags = 0;
  const std::size_t mask = table->slot_capacity - 1;
  for (std::size_t i = hash & mask; i != slot; i = (i + 1) & mask) {
    if (SlotHashIs(table->slots[i].key, hash)) {
      table->slots[i].key |= kHashShared;
      flags = kHashShared;
    }
  }
  table->slots[slot] = {hash | flags, static_cast<uint32_t>(table->count)};
  const std::size_t bit = FilterBit(hash);
  table->filter[bit / 64] |= uint64_t{1} << (bit % 64);
  uint8_t& unfound = table->unfound[UnfoundShare(hash)];
  if (unfound < kUnfoundTop) ++unfound;
  if (length < table->shortest) table->shortest = length;
  if (length > table->longest) table->longest = length;
  return static_cast<int64_t>(table->count++);
}

void FreeFormTable(FormTable* table) {
  std::free(table->filter);
  std::free(table->unfound);
  FreeArray(table->entries);
  FreeArray(table->slots);
  FreeArray(table->mark_forms);
  FreeArray(table->store);
  FreeArray(table->marks);
  *table = FormTable{};
}

struct BookIndex {
  bool scanning = false;  // search by FindWholeWord instead
  FormTable forms;
  // The run of in-word bytes at the end of the written text begins here
  // (TargetLength when the last byte written is no in-word byte).
  int64_t open_run_start = 0;
  // The open run touches the place of a "^".
  bool open_run_touched = false;
  // How many marks the pass has asked about.
  std::size_t next_mark = 0;
  // The first of the listed marks that the copy has not yet passed.
  std::size_t next_listed_mark = 0;
};

BookIndex book_index;

// Without memory for the index the pass searches by scanning, with the same
// answers, only slower.
void FallBackToScanning() {
  FreeFormTable(&book_index.forms);
  book_index.scanning = true;
}

// How far ahead of a mark the table's memory for it is asked for.
constexpr std::size_t kMarksFetchedAhead = 8;

// A mark's broken word and the hashes of its two forms, found some marks
// ahead of their inserts: the slot each insert probes, and then the entry
// it compares, are fetched from memory while the inserts before it are
// made, rather than waited for one by one.
struct PendingMark {
  BrokenWord word;
  uint32_t joined_hash = 0;  // 0: no broken word the pass will ask about
  uint32_t hyphenated_hash = 0;
};

// The mark's word and the FoldedHash of its two forms, read from the
// word's two parts in the source.
PendingMark PendMark(int64_t mark) {
  PendingMark pending;
  // A "^" that opens the text has no word before it.
  if (mark < 1) return pending;
  const uint8_t right = mark + 1 < SourceLength ? SourceText[mark + 1] : 0;
  if (ClassifyMark(SourceText[mark - 1], right) != MarkKind::kBrokenWord) return pending;
  pending.word = DelimitWord(mark);
  const int64_t length = WordLength(pending.word);
  if (length > kLongestBrokenWord) return pending;
  uint64_t joined = 0;
  for (int64_t i = 0; i < pending.word.left_length; ++i) {
    joined = HashStep(joined, kFoldTable[SourceText[pending.word.left_start + i]]);
  }
  uint64_t hyphenated = HashStep(joined, kFoldTable['-']);
  for (int64_t i = 0; i < pending.word.right_length; ++i) {
    const uint8_t folded = kFoldTable[SourceText[pending.word.right_start + i]];
    joined = HashStep(joined, folded);
    hyphenated = HashStep(hyphenated, folded);
  }
  pending.joined_hash = FinishHash(joined, length);
  pending.hyphenated_hash = FinishHash(hyphenated, length + 1);
  return pending;
}

std::size_t HomeSlot(const FormTable& table, uint32_t hash) {
  return hash & (table.slot_capacity - 1);
}

// The form in the home slot of `hash`, or null when the slot is free.
const FormEntry* HomeEntry(const FormTable& table, uint32_t hash) {
  const FormSlot& slot = table.slots[HomeSlot(table, hash)];
  return slot.key != 0 ? &table.entries[slot.entry] : nullptr;
}

bool AddFormsOfMark(const PendingMark& pending) {
  if (pending.joined_hash == 0) return true;
  const BrokenWord& word = pending.word;
  FormTable& forms = book_index.forms;
  uint8_t form[2 * kFormSlotSize];
  const auto nl = static_cast<std::size_t>(word.left_length);
  const auto nr = static_cast<std::size_t>(word.right_length);
  std::memcpy(form, SourceText + word.left_start, nl);
  std::memcpy(form + nl, SourceText + word.right_start, nr);
  const int64_t joined = AddForm(&forms, form, WordLength(word), pending.joined_hash);
  form[nl] = '-';
  std::memcpy(form + nl + 1, SourceText + word.right_start, nr);
  const int64_t hyphenated =
      AddForm(&forms, form, WordLength(word) + 1, pending.hyphenated_hash);
  if (joined < 0 || hyphenated < 0 ||
      !GrowArray(&forms.mark_forms, &forms.mark_form_capacity, forms.mark_form_count + 2)) {
    return false;
  }
  forms.mark_forms[forms.mark_form_count++] = static_cast<uint32_t>(joined);
  forms.mark_forms[forms.mark_form_count++] = static_cast<uint32_t>(hyphenated);
  return true;
}

// The forms of every mark, in the order of the marks. The marks are
// looked at kFetchAhead ahead of their inserts, their entries half as far.
bool AddFormsOfMarks() {
  constexpr std::size_t kFetchAhead = 2 * kMarksFetchedAhead;
  const FormTable& forms = book_index.forms;
  PendingMark pending[kFetchAhead];
  const std::size_t count = forms.mark_count;
  for (std::size_t i = 0; i < count + kFetchAhead; ++i) {
    if (i >= kFetchAhead && !AddFormsOfMark(pending[(i - kFetchAhead) % kFetchAhead])) {
      return false;
    }
    // The fetches stand here rather than in a function of their own, which
    // the compiler may take for one without effects and drop.
    if (i >= kFetchAhead / 2 && i - kFetchAhead / 2 < count) {
      const PendingMark& half_way = pending[(i - kFetchAhead / 2) % kFetchAhead];
      if (half_way.joined_hash != 0) {
        PrefetchForRead(HomeEntry(forms, half_way.joined_hash));
        PrefetchForRead(HomeEntry(forms, half_way.hyphenated_hash));
      }
    }
    // The text around a mark further on, which the next marks' words are
    // read from: marks stand too far apart for the processor to guess.
    if (i + kFetchAhead < count) PrefetchForRead(SourceText + forms.marks[i + kFetchAhead] - 1);
    if (i < count) {
      PendingMark& next = pending[i % kFetchAhead];
      next = PendMark(forms.marks[i]);
      if (next.joined_hash != 0) {
        PrefetchForRead(&forms.slots[HomeSlot(forms, next.joined_hash)]);
        PrefetchForRead(&forms.slots[HomeSlot(forms, next.hyphenated_hash)]);
      }
    }
  }
  return true;
}

// The hash of the bytes from the start of the source up to a place: the
// hash of a run is the prefix at its end less the prefix at its start,
// turned as far as the run's bytes turned it. So the scan needs no reset at
// each word, whose places are too irregular for a branch to guess.
uint64_t RunHash(uint64_t prefix_at_start, uint64_t prefix_at_end, int64_t length) {
  const auto turn = static_cast<unsigned>(5 * length) & 63;
  const uint64_t turned =
      turn == 0 ? prefix_at_start : (prefix_at_start << turn) | (prefix_at_start >> (64 - turn));
  return prefix_at_end ^ turned;
}

// A place where a run of in-word bytes begins or ends, with the prefix hash
// there.
struct RunBound {
  uint64_t prefix;
  int64_t at;
};

// A run that may be a form not yet found: of a form's length, and of a
// hash whose share still counts such forms.
struct Candidate {
  int64_t start;
  int64_t length;
  uint32_t hash;
};

// Whether the run may be a form not yet found, as far as its length and
// the counts tell, without a branch: each test is too irregular to guess.
bool MayBeForm(const RunBound& start, const RunBound& end, const uint8_t* unfound,
               uint32_t* hash) {
  const FormTable& forms = book_index.forms;
  const int64_t length = end.at - start.at;
  *hash = FinishHash(RunHash(start.prefix, end.prefix, length), length);
  const bool fits = static_cast<uint64_t>(length - forms.shortest) <=
                    static_cast<uint64_t>(forms.longest - forms.shortest);
  return fits & (unfound[UnfoundShare(*hash)] != 0);
}

// Whether the run is clean: a byte stands before it, and no "^" touches it.
// Asked of the few runs that may be forms only, whose answer is seldom no.
bool IsCleanRun(const Candidate& run) {
  return run.start != 0 && SourceText[run.start - 1] != kHyphenMark &&
         SourceText[run.start + run.length] != kHyphenMark;
}

// The scan takes the text in pieces, each from a byte that is no in-word
// byte (or the start) to another (or the end), so that no run is cut. Each
// thread takes the next piece no thread has taken, so that neither waits
// long for the other, however fast each runs (on a shared machine the two
// processors seldom run at one speed).
constexpr int kScanPieces = 64;

struct ScanPieces {
  int64_t bounds[kScanPieces + 1];
  std::atomic<int> next_piece{0};
};

// One thread's part of the scan for clean runs. It keeps its own counts of
// the forms not yet found and its own bit a slot for the forms found, and
// reads the table only: so two threads can scan at once, and the bits of
// both are merged afterwards.
struct CleanRunScan {
  ScanPieces* pieces;
  uint8_t* unfound;  // kUnfoundShares counts
  uint64_t* found;   // a bit a slot
};

bool FoundBit(const CleanRunScan& scan, std::size_t slot) {
  return (scan.found[slot / 64] >> (slot % 64)) & 1;
}

// A candidate: when it is clean and no form already found has its hash
// alone, the form it folds like (if any) is looked for and counted found.
void NoteCleanRun(const CleanRunScan& scan, const Candidate& run) {
  if (!IsCleanRun(run)) return;
  const FormTable& forms = book_index.forms;
  const std::size_t mask = forms.slot_capacity - 1;
  std::size_t first = run.hash & mask;
  while (forms.slots[first].key != 0 && !SlotHashIs(forms.slots[first].key, run.hash)) {
    first = (first + 1) & mask;
  }
  const uint32_t key = forms.slots[first].key;
  if (key == 0 || ((key & kHashShared) == 0 && FoundBit(scan, first))) return;
  const std::size_t slot = ProbeForm(forms, SourceText + run.start, run.length, run.hash);
  if (forms.slots[slot].key == 0) return;
  scan.found[slot / 64] |= uint64_t{1} << (slot % 64);
  uint8_t& unfound = scan.unfound[UnfoundShare(run.hash)];
  if (unfound < kUnfoundTop) --unfound;
}

// The scan takes the source a stretch at a time; a run may begin in an
// earlier stretch.
constexpr int64_t kStretch = 2048;

// The in-word bits of `count` bytes (at most 64) from `bytes`: sixteen at
// a time, and those left one by one, as no byte after them may be read.
uint64_t InWordBits(const uint8_t* bytes, int64_t count) {
  uint64_t bits = 0;
  int64_t k = 0;
  for (; k + kWordMaskBytes <= count; k += kWordMaskBytes) {
    bits |= uint64_t{InWordMask(bytes + k)} << k;
  }
  for (; k < count; ++k) bits |= uint64_t{IsInWordFolded(kFoldTable[bytes[k]])} << k;
  return bits;
}

// The clean runs of a piece of the source, for the forms they fold like, a
// stretch at a time: first the prefix hash before each byte, with no branch
// on a byte; then the runs, from the in-word bits of the bytes taken
// sixteen at a time, and among them, with no branch on a run, those that
// may be forms; then those.
void ScanPiece(const CleanRunScan& scan, int64_t begin, int64_t length) {
  const uint8_t* text = SourceText;
  uint64_t prefixes[kStretch + 1];
  Candidate candidates[kStretch / 2 + 2];
  uint64_t prefix = 0;
  uint64_t in_word = 0;  // 1 when the byte before is an in-word byte
  RunBound open_start{0, -1};  // the start of a run not yet ended, or none
  for (int64_t stretch = begin; stretch < length; stretch += kStretch) {
    const int64_t end = length - stretch < kStretch ? length : stretch + kStretch;
    const int64_t size = end - stretch;
    const uint8_t* bytes = text + stretch;
    // Unrolled: the loop's own count and test would cost more than its body.
#pragma GCC unroll 8
    for (int64_t i = 0; i < size; ++i) {
      prefixes[i] = prefix;
      prefix = HashStep(prefix, kFoldTable[bytes[i]]);
    }
    prefixes[size] = prefix;
    std::size_t found = 0;
    // A run that may be a form, between its start and the bound at `at`.
    const auto end_run = [&](int64_t at, uint64_t prefix_at) {
      uint32_t hash;
      const bool may_be = MayBeForm(open_start, {prefix_at, at}, scan.unfound, &hash);
      candidates[found] = {open_start.at, at - open_start.at, hash};
      found += may_be;
      open_start.at = -1;
    };
    for (int64_t block = 0; block < size; block += 64) {
      const int64_t block_size = size - block < 64 ? size - block : 64;
      const uint64_t words = InWordBits(bytes + block, block_size);
      // A bound where a byte is an in-word byte and the one before is not,
      // or the reverse: starts and ends take turns, which the processor
      // guesses.
      uint64_t edges = words ^ ((words << 1) | in_word);
      if (block_size < 64) edges &= (uint64_t{1} << block_size) - 1;
      in_word = (words >> (block_size - 1)) & 1;
      for (; edges != 0; edges &= edges - 1) {
        const int64_t i = block + LowestSetBit(edges);
        if (open_start.at < 0) {
          open_start = {prefixes[i], stretch + i};
        } else {
          end_run(stretch + i, prefixes[i]);
        }
      }
    }
    // The run that reaches the end of the part ends at the byte after it,
    // no in-word byte or the text's NUL.
    if (end == length && open_start.at >= 0) end_run(length, prefix);
    const FormTable& forms = book_index.forms;
    for (std::size_t c = 0; c < found; ++c) {
      PrefetchForRead(&forms.slots[HomeSlot(forms, candidates[c].hash)]);
    }
    for (std::size_t c = 0; c < found; ++c) NoteCleanRun(scan, candidates[c]);
  }
}

// The pieces no thread has taken yet, one after another.
void ScanForCleanRuns(void* part) {
  const CleanRunScan& scan = *static_cast<const CleanRunScan*>(part);
  ScanPieces& pieces = *scan.pieces;
  for (int piece = pieces.next_piece.fetch_add(1, std::memory_order_relaxed);
       piece < kScanPieces; piece = pieces.next_piece.fetch_add(1, std::memory_order_relaxed)) {
    ScanPiece(scan, pieces.bounds[piece], pieces.bounds[piece + 1]);
  }
}

// A run of the source beside a "^", and its hash.
struct TouchingRun {
  int64_t start;
  int64_t end;
  uint32_t hash;
};

TouchingRun MakeTouchingRun(int64_t start, int64_t end) {
  return {start, end, FoldedHash(SourceText + start, end - start)};
}

// A run of the source that touches a "^", for the form it folds like.
void NoteTouchingRun(const TouchingRun& run) {
  if (run.start < 1 || run.end <= run.start) return;
  const std::size_t slot =
      FindForm(book_index.forms, SourceText + run.start, run.end - run.start, run.hash);
  if (slot == kNoSlot) return;
  FormEntry& entry = EntryOf(book_index.forms, slot);
  if (run.start > entry.last_touching_start) entry.last_touching_start = run.start;
}

// The runs on either side of every "^" of the source, a batch of marks at a
// time: a batch's runs are found and their home slots fetched from memory
// (and the text of the next batch), then looked up. Each entry keeps the
// latest start, which no order of the lookups changes.
void NoteRunsBesideMarks() {
  constexpr std::size_t kBatch = 16;
  const FormTable& forms = book_index.forms;
  const uint8_t* text = SourceText;
  TouchingRun runs[2 * kBatch];
  for (std::size_t first = 0; first < forms.mark_count; first += kBatch) {
    const std::size_t count = std::min(kBatch, forms.mark_count - first);
    for (std::size_t k = 0; k < count; ++k) {
      if (first + k + kBatch < forms.mark_count) {
        PrefetchForRead(text + forms.marks[first + k + kBatch] - 1);
      }
      const int64_t mark = forms.marks[first + k];
      int64_t start = mark;
      while (start > 0 && IsInWordFolded(kFoldTable[text[start - 1]])) --start;
      int64_t end = mark + 1;
      while (end < SourceLength && IsInWordFolded(kFoldTable[text[end]])) ++end;
      runs[2 * k] = MakeTouchingRun(start, mark);
      runs[2 * k + 1] = MakeTouchingRun(mark + 1, end);
      PrefetchForRead(&forms.slots[HomeSlot(forms, runs[2 * k].hash)]);
      PrefetchForRead(&forms.slots[HomeSlot(forms, runs[2 * k + 1].hash)]);
    }
    for (std::size_t k = 0; k < 2 * count; ++k) NoteTouchingRun(runs[k]);
  }
}

// Splits the source into pieces of about one size, each ending at the
// first byte that is no in-word byte from its share of the text on (or at
// the end).
void SplitIntoPieces(ScanPieces* pieces) {
  const int64_t length = SourceLength;
  pieces->bounds[0] = 0;
  for (int piece = 1; piece < kScanPieces; ++piece) {
    int64_t at = length / kScanPieces * piece;
    if (at < pieces->bounds[piece - 1]) at = pieces->bounds[piece - 1];
    while (at < length && IsInWordFolded(kFoldTable[SourceText[at]])) ++at;
    pieces->bounds[piece] = at;
  }
  pieces->bounds[kScanPieces] = length;
}

// The forms that fold like clean runs of the source, marked in their
// entries. Two threads scan the text's pieces when a second thread and the
// memory for its counts can be had, else this one scans them all: both ways
// find the same forms. `meanwhile` runs on this thread before it takes its
// first piece: it may change no slot and no entry's length or bytes, which
// the scan reads.
bool NoteCleanRuns(void (*meanwhile)()) {
  FormTable& forms = book_index.forms;
  const std::size_t words = forms.slot_capacity / 64 + 1;
  ScanPieces pieces;
  SplitIntoPieces(&pieces);
  CleanRunScan first{&pieces, forms.unfound, AllocateCleared<uint64_t>(words)};
  CleanRunScan second{&pieces, nullptr, nullptr};
  if (first.found == nullptr) return false;
  WorkerThread worker;
  bool started = false;
  if (FastPathsOn && SourceLength >= SplitTextsFrom) {
    second.unfound = static_cast<uint8_t*>(std::malloc(kUnfoundShares));
    second.found = AllocateCleared<uint64_t>(words);
    if (second.unfound != nullptr && second.found != nullptr) {
      std::memcpy(second.unfound, forms.unfound, kUnfoundShares);
      started = StartWorkerThread(&worker, ScanForCleanRuns, &second);
    }
  }
  meanwhile();
  ScanForCleanRuns(&first);
  JoinWorkerThread(&worker);
  for (std::size_t i = 0; i < forms.slot_capacity; ++i) {
    if (FoundBit(first, i) || (started && FoundBit(second, i))) {
      forms.entries[forms.slots[i].entry].clean_run_found = true;
    }
  }
  FreeArray(first.found);
  FreeArray(second.found);
  std::free(second.unfound);
  return true;
}

bool BuildFormTable() {
  const uint8_t* text = SourceText;
  const auto length = static_cast<std::size_t>(SourceLength);
  FormTable& forms = book_index.forms;
  // Room at once for more marks than a book has (one a line of 64 bytes):
  // a list grown a step at a time would be copied and freed again and
  // again, and the freed memory would send later buffers to small pages.
  if (!GrowArray(&forms.marks, &forms.mark_capacity, length / 64 + 1024)) return false;
  for (const void* at = std::memchr(text, kHyphenMark, length); at != nullptr;) {
    if (!GrowArray(&forms.marks, &forms.mark_capacity, forms.mark_count + 1)) return false;
    const auto next = static_cast<const uint8_t*>(at) + 1;
    forms.marks[forms.mark_count++] = next - 1 - text;
    at = std::memchr(next, kHyphenMark, length - static_cast<std::size_t>(next - text));
  }
  if (forms.mark_count == 0) return true;
  if (!StartFormTable(&forms, forms.mark_count)) return false;
  if (!AddFormsOfMarks()) return false;
  if (forms.count == 0) return true;
  return NoteCleanRuns(NoteRunsBesideMarks);
}

void StartBookIndex() {
  book_index = BookIndex{};
  // The scan stops at a NUL where the index would go on: a text holding one
  // is searched as it is. (The code-page step drops NULs, so only a text
  // given to the pass directly can hold one.)
  book_index.scanning =
      HyphenBookSearch == BookSearch::kScanned ||
      std::memchr(SourceText, 0, static_cast<std::size_t>(SourceLength)) != nullptr;
  if (!book_index.scanning && !BuildFormTable()) FallBackToScanning();
}

void EndBookIndex() { FreeFormTable(&book_index.forms); }

// A whole run of the written text that touched the place of a "^".
void NoteTouchedWrittenRun(int64_t start, int64_t end) {
  if (start < 1 || end <= start) return;
  const std::size_t slot = FindForm(book_index.forms, TargetText + start, end - start,
                                    FoldedHash(TargetText + start, end - start));
  if (slot != kNoSlot) EntryOf(book_index.forms, slot).in_touched_written_run = true;
}

// The open run is whole once a byte that is no in-word byte follows it at
// `end`.
void CloseOpenRun(int64_t end) {
  if (book_index.open_run_touched) NoteTouchedWrittenRun(book_index.open_run_start, end);
  book_index.open_run_touched = false;
}

// `count` bytes copied as they stand to the written text at `at`: the open
// run goes on through them or ends at the first that is no in-word byte,
// and the last run among them is the open one.
void NoteCopiedBytes(int64_t at, int64_t count) {
  if (book_index.scanning) return;
  const uint8_t* written = TargetText;
  const int64_t end = at + count;
  int64_t first_bound = at;
  while (first_bound < end && IsInWordFolded(kFoldTable[written[first_bound]])) ++first_bound;
  if (first_bound == end) return;
  CloseOpenRun(first_bound);
  int64_t open = end;
  while (open > first_bound && IsInWordFolded(kFoldTable[written[open - 1]])) --open;
  book_index.open_run_start = open;
}

// A "^" handled, with the written text `before` bytes long before it: the
// open run touches its place; what the mark left ("#" or "^") ends that run,
// and then the run that opens after it touches the place too.
void NoteMarkHandled(int64_t before) {
  if (book_index.scanning) return;
  book_index.open_run_touched = true;
  if (TargetLength > before && !IsInWordFolded(kFoldTable[TargetText[before]])) {
    CloseOpenRun(before);
    book_index.open_run_start = TargetLength;
  }
  book_index.open_run_touched = true;
}

// The form as a whole word in the text written so far, or in the rest of
// the source from the mark on.
bool InBook(const uint8_t* form, int64_t length, uint32_t entry_index) {
  if (book_index.scanning) {
    return FindWholeWord(form, TargetText) == 1 || FindWholeWord(form, SourceText + Cursor) == 1;
  }
  const int64_t open = book_index.open_run_start;
  if (open >= 1 && TargetLength - open == length && FoldedEqual(TargetText + open, form, length)) {
    return true;
  }
  const FormEntry& entry = book_index.forms.entries[entry_index];
  return entry.clean_run_found || entry.in_touched_written_run ||
         entry.last_touching_start > Cursor;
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

// The question shows the word as it was broken and reads one key.
Outcome AskUser(const BrokenWord& word) {
  auto* prompt = reinterpret_cast<char*>(Form(kPromptFormOffset));
  WriteInOnePiece({View(kQuestionStart),
                   {prompt, static_cast<std::size_t>(WordLength(word) + 2)},
                   View(kQuestionEnd)});
  prompt[word.left_length] = 0;
  const std::string_view left = prompt;
  const std::string_view right = prompt + word.left_length + 2;
  switch (ReadAnswerKey()) {
    case 'Y':
    case 'y':
    case 0xAD:  // н
    case 0x8D:  // Н
      WriteInOnePiece({View(kKeepEcho), left, "-", right});
      return Outcome::kKeep;
    case '#':
    case 0xFC:  // №
    case '3':
      WriteInOnePiece({View(kMarkEcho), left, "#", right});
      return Outcome::kMark;
    default:
      WriteInOnePiece({View(kJoinEcho), left, right});
      return Outcome::kJoin;
  }
}

// The speller tries the hyphenated form first, the book the joined one; the
// user decides what neither settles.
Outcome Decide(const BrokenWord& word, std::size_t mark) {
  const int64_t joined_length = WordLength(word);
  const int64_t hyphenated_length = joined_length + 1;
  // The table's entries of this mark's two forms, in the order of the marks.
  const uint32_t* entries = book_index.scanning ? nullptr : book_index.forms.mark_forms + 2 * mark;
  // Those of a mark some marks on are fetched from memory meanwhile, and
  // the home slots of a nearer mark's forms, whose entries are at hand by
  // now: the slot is probed for the word as written once it ends.
  const FormTable& forms = book_index.forms;
  if (entries != nullptr && 2 * (mark + kMarksFetchedAhead) + 1 < forms.mark_form_count) {
    PrefetchForRead(&forms.entries[entries[2 * kMarksFetchedAhead]]);
    PrefetchForRead(&forms.entries[entries[2 * kMarksFetchedAhead + 1]]);
    const uint32_t* nearer = entries + 2 * (kMarksFetchedAhead / 2);
    for (const uint32_t entry : {nearer[0], nearer[1]}) {
      PrefetchForRead(&forms.slots[HomeSlot(forms, forms.entries[entry].hash)]);
    }
  }
  if (SpellerUsable && Speller != nullptr) {
    if (SpellerSettles(Form(kHyphenatedWinFormOffset))) return Outcome::kKeep;
    if (SpellerSettles(Form(kJoinedWinFormOffset))) return Outcome::kJoin;
  }
  if (InBook(Form(kJoinedFormOffset), joined_length, entries ? entries[0] : 0)) return Outcome::kJoin;
  if (InBook(Form(kHyphenatedFormOffset), hyphenated_length, entries ? entries[1] : 0)) {
    return Outcome::kKeep;
  }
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
  switch (Decide(word, book_index.next_mark++)) {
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

// The place of the first "^" from Cursor on, looked for no further than
// `limit` (returned when none is found before it): from the list of the
// marks when the table has one.
int64_t NextMark(int64_t limit) {
  const FormTable& forms = book_index.forms;
  if (forms.marks == nullptr) {
    const void* mark = std::memchr(SourceText + Cursor, kHyphenMark,
                                   static_cast<std::size_t>(limit - Cursor));
    return mark == nullptr ? limit : static_cast<const uint8_t*>(mark) - SourceText;
  }
  std::size_t& listed = book_index.next_listed_mark;
  while (listed < forms.mark_count && forms.marks[listed] < Cursor) ++listed;
  return listed < forms.mark_count && forms.marks[listed] < limit ? forms.marks[listed] : limit;
}

// Fast path: the bytes up to the next "^" are copied as they stand, in one
// piece, as the loop would copy them one by one.
bool CopyUpToNextMark() {
  const uint8_t* from = SourceText + Cursor;
  const int64_t limit = SourceLength - Cursor > kFastRunBytes ? Cursor + kFastRunBytes : SourceLength;
  const int64_t count = NextMark(limit) - Cursor;
  if (count == 0 || !TargetHasRoom(static_cast<std::size_t>(count))) return false;
  std::memcpy(TargetText + TargetLength, from, static_cast<std::size_t>(count));
  NoteCopiedBytes(TargetLength, count);
  TargetLength += count;
  Cursor += count;
  return true;
}

}  // namespace

void RemoveHyphenation() {
  if (!GrowLineOut(5 * kFormSlotSize)) {
    MemoryExhausted = true;
    return;
  }
  StartBookIndex();
  while (!PassMustStop() && Cursor < SourceLength) {
    if (FastPathsOn && CopyUpToNextMark()) continue;
    const uint8_t b = SourceText[Cursor];
    const int64_t before = TargetLength;
    if (b != kHyphenMark) {
      AppendToTarget(b);
      NoteCopiedBytes(before, TargetLength - before);
      ++Cursor;
      continue;
    }
    if (Cursor == 0) {
      AppendToTarget(b);
    } else {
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
    NoteMarkHandled(before);
    ++Cursor;
  }
  EndBookIndex();
  EndSpellerVerdicts();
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
