#include "passes/cleanup/headings.h"

#include <cstring>

#include "charset/roman_numerals.h"
#include "charset/tables.h"
#include "text/cleaned_text.h"

namespace {

// Letters and digits are compared by their folded image, every other byte
// as it is.
constexpr uint8_t Folded(uint8_t b) {
  const char c = kCharClass[b];
  return (c == '1' || c == 'A' || c == 'R' || c == 'X') ? kFoldTable[b] : b;
}

// The `length` bytes at `text` against a NUL-terminated keyword, folding each
// byte as it is compared.
int MatchWord(const uint8_t* text, std::size_t length, const uint8_t* keyword) {
  while (length > 0 && *text == ' ') {
    ++text;
    --length;
  }
  while (*keyword == ' ') ++keyword;
  for (; length > 0 && *keyword != 0; ++text, ++keyword, --length) {
    const int difference = Folded(*text) - Folded(*keyword);
    if (difference != 0) return difference;
  }
  if (length > 0) return 1;
  return *keyword != 0 ? -1 : 0;
}

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// The index of the first entry the word matches, or -1 at the end marker.
int FindKeyword(const uint8_t* word, std::size_t length, const Keyword* table) {
  for (int i = 0; table[i].text[0] != 0; ++i) {
    if (MatchWord(word, length, Bytes(table[i].text)) == 0) return i;
  }
  return -1;
}

bool AllOf(const uint8_t* word, std::size_t length, bool (*belongs)(uint8_t)) {
  for (std::size_t i = 0; i < length; ++i) {
    if (!belongs(word[i])) return false;
  }
  return true;
}

// Test A and B: digits or Roman capitals, one or more, then perhaps one
// closing ".".
bool IsNumberLine(const uint8_t* line, std::size_t length) {
  if (length > 0 && line[length - 1] == '.') --length;
  return length > 0 &&
         (AllOf(line, length, IsDigit) || IsRomanNumber(line, length, RomanCase::kCapitals));
}

// Four digits from 1000 to 2099, perhaps with a closing ".": a year.
bool IsYear(const uint8_t* line, std::size_t length) {
  if (length > 0 && line[length - 1] == '.') --length;
  return length == 4 && AllOf(line, 4, IsDigit) && (line[0] == '1' || (line[0] == '2' && line[1] == '0'));
}

constexpr std::size_t LongestKeyword(const Keyword* table) {
  std::size_t longest = 0;
  for (; table->text[0] != 0; ++table) {
    std::size_t length = 0;
    while (table->text[length] != 0) ++length;
    if (length > longest) longest = length;
  }
  return longest;
}

// Test C: the whole line, a closing "." aside, is a heading word: its
// entry in kHeadingWords, or -1.
int HeadingWordOf(const uint8_t* line, std::size_t length) {
  if (length == 0) return -1;
  if (line[length - 1] == '.') --length;
  // Most lines are longer than any heading word: no need to compare them.
  constexpr std::size_t kLongest = LongestKeyword(kHeadingWords);
  std::size_t leading_spaces = 0;
  while (leading_spaces < length && line[leading_spaces] == ' ') ++leading_spaces;
  if (length - leading_spaces > kLongest) return -1;
  return FindKeyword(line, length, kHeadingWords);
}

// What a heading word makes of its line: a word of stars breaks between
// scenes, the notes' word opens the notes, any other titles a part.
constexpr HeadingKind HeadingWordKind(const Keyword& word) {
  bool stars = true;
  for (std::size_t i = 0; word.text[i] != 0; ++i) {
    stars = stars && (word.text[i] == '*' || word.text[i] == ' ');
  }
  if (stars) return HeadingKind::kSeparator;
  constexpr auto kNotesStem = Cp866("примечани");
  for (std::size_t i = 0; i < kNotesStem.length; ++i) {
    if (word.text[i] != kNotesStem.text[i]) return HeadingKind::kTitleWord;
  }
  return HeadingKind::kNotes;
}

constexpr std::size_t kHeadingWordCount = sizeof kHeadingWords / sizeof kHeadingWords[0] - 1;

struct HeadingWordKinds {
  HeadingKind kinds[kHeadingWordCount];
};

constexpr HeadingWordKinds MakeHeadingWordKinds() {
  HeadingWordKinds table{};
  for (std::size_t i = 0; i < kHeadingWordCount; ++i) table.kinds[i] = HeadingWordKind(kHeadingWords[i]);
  return table;
}

constexpr HeadingWordKinds kHeadingWordKinds = MakeHeadingWordKinds();
static_assert(kHeadingWordKinds.kinds[2] == HeadingKind::kSeparator, "\"* * *\" breaks scenes");
static_assert(kHeadingWordKinds.kinds[10] == HeadingKind::kNotes, "the notes' word opens them");
static_assert(kHeadingWordKinds.kinds[0] == HeadingKind::kTitleWord, "a prologue titles a part");

// The kind of heading each section word opens, in kSectionWords' order.
constexpr HeadingKind kSectionKinds[] = {HeadingKind::kPart, HeadingKind::kPart,
                                         HeadingKind::kChapter, HeadingKind::kBook};
static_assert(sizeof kSectionKinds / sizeof kSectionKinds[0] ==
                  sizeof kSectionWords / sizeof kSectionWords[0] - 1,
              "a kind for each section word");

bool IsWordDelimiter(uint8_t b) { return b == ' ' || b == ',' || b == '.' || b == '\n'; }

// The next word at or after `*position`, moving `*position` past it; false
// when only delimiters are left.
bool NextWord(const uint8_t* line, std::size_t length, std::size_t* position,
              const uint8_t** word, std::size_t* word_length) {
  std::size_t i = *position;
  while (i < length && IsWordDelimiter(line[i])) ++i;
  if (i == length) return false;
  const std::size_t start = i;
  while (i < length && !IsWordDelimiter(line[i])) ++i;
  *word = line + start;
  *word_length = i - start;
  *position = i;
  return true;
}

// Which folded bytes begin a word of a keyword table (after its spaces,
// which MatchWord passes over).
struct FirstBytes {
  bool begins[256];
};

constexpr FirstBytes FirstBytesOf(const Keyword* table) {
  FirstBytes first{};
  for (; table->text[0] != 0; ++table) {
    const char* text = table->text;
    while (*text == ' ') ++text;
    if (*text != 0) first.begins[Folded(static_cast<uint8_t>(*text))] = true;
  }
  return first;
}

constexpr FirstBytes kSectionFirstBytes = FirstBytesOf(kSectionWords);

// Test D: a section word, alone or followed by a number or an ordinal; what
// comes after the second word is not looked at. The word's entry in
// kSectionWords, or -1.
int SectionOf(const uint8_t* line, std::size_t length) {
  std::size_t position = 0;
  while (position < length && IsWordDelimiter(line[position])) ++position;
  // Nearly every line begins otherwise than a section word: not compared.
  if (position == length || !kSectionFirstBytes.begins[Folded(line[position])]) return -1;
  const uint8_t* word = nullptr;
  std::size_t word_length = 0;
  if (!NextWord(line, length, &position, &word, &word_length)) return -1;
  const int section = FindKeyword(word, word_length, kSectionWords);
  if (section < 0) return -1;
  if (!NextWord(line, length, &position, &word, &word_length)) return section;
  if (AllOf(word, word_length, IsDigit)) return section;
  if (IsRomanNumber(word, word_length, RomanCase::kCapitals)) return section;
  const Keyword* ordinals =
      section == kMasculineSection ? kMasculineOrdinals : kFeminineOrdinals;
  const bool numbered = FindKeyword(word, word_length, ordinals) >= 0 ||
                        FindKeyword(word, word_length, kTensWords) >= 0 ||
                        FindKeyword(word, word_length, kHundredsWords) >= 0;
  return numbered ? section : -1;
}

// Whether `word` counts: digits, a Roman number, or an ordinal of
// `gender`, its tens or hundreds.
bool IsCountWord(const uint8_t* word, std::size_t length, Gender gender) {
  if (AllOf(word, length, IsDigit) || IsRomanNumber(word, length, RomanCase::kCapitals)) return true;
  const Keyword* ordinals = gender == Gender::kMasculine ? kMasculineOrdinals
                            : gender == Gender::kFeminine ? kFeminineOrdinals
                                                          : kNeuterOrdinals;
  return FindKeyword(word, length, ordinals) >= 0 || FindKeyword(word, length, kTensWords) >= 0 ||
         FindKeyword(word, length, kHundredsWords) >= 0 ||
         FindKeyword(word, length, kOldOrdinals) >= 0;
}

constexpr FirstBytes MakeStructureFirstBytes() {
  FirstBytes first = FirstBytesOf(kSectionWords);
  for (const StructureWord& entry : kStructureWords) {
    first.begins[Folded(static_cast<uint8_t>(entry.word.text[0]))] = true;
  }
  for (const StructureTitle& entry : kStructureTitles) {
    first.begins[Folded(static_cast<uint8_t>(entry.word.text[0]))] = true;
  }
  return first;
}

// A structure title that is the whole line, a closing "." aside.
HeadingKind StructureTitleOf(const uint8_t* line, std::size_t length) {
  if (length > 0 && line[length - 1] == '.') --length;
  for (const StructureTitle& entry : kStructureTitles) {
    if (MatchWord(line, length, Bytes(entry.word.text)) == 0) return entry.kind;
  }
  return HeadingKind::kNone;
}

constexpr FirstBytes kStructureFirstBytes = MakeStructureFirstBytes();

}  // namespace

HeadingKind StructureHeadingKindOf(const uint8_t* line, std::size_t length) {
  std::size_t position = 0;
  while (position < length && IsWordDelimiter(line[position])) ++position;
  if (position == length || !kStructureFirstBytes.begins[Folded(line[position])]) {
    return HeadingKind::kNone;
  }
  const HeadingKind title = StructureTitleOf(line, length);
  if (title != HeadingKind::kNone) return title;
  const uint8_t* word = nullptr;
  std::size_t word_length = 0;
  NextWord(line, length, &position, &word, &word_length);
  HeadingKind kind = HeadingKind::kNone;
  Gender gender = Gender::kFeminine;
  for (const StructureWord& entry : kStructureWords) {
    if (MatchWord(word, word_length, Bytes(entry.word.text)) != 0) continue;
    kind = entry.kind;
    gender = entry.gender;
  }
  const int section = kind == HeadingKind::kNone ? FindKeyword(word, word_length, kSectionWords) : -1;
  if (kind == HeadingKind::kNone && section < 0) return HeadingKind::kNone;
  if (!NextWord(line, length, &position, &word, &word_length)) return HeadingKind::kNone;
  // A section word the text did not set apart: its ordinal is an old one.
  if (section >= 0) {
    return FindKeyword(word, word_length, kOldOrdinals) >= 0 ? kSectionKinds[section]
                                                              : HeadingKind::kNone;
  }
  return IsCountWord(word, word_length, gender) ? kind : HeadingKind::kNone;
}

int MatchKeyword(const char* text, const char* keyword) {
  return MatchWord(Bytes(text), std::strlen(text), Bytes(keyword));
}

HeadingKind HeadingKindOf(const uint8_t* line, std::size_t length) {
  if (IsNumberLine(line, length)) return IsYear(line, length) ? HeadingKind::kDate : HeadingKind::kNumber;
  const int word = HeadingWordOf(line, length);
  if (word >= 0) return kHeadingWordKinds.kinds[word];
  const int section = SectionOf(line, length);
  return section >= 0 ? kSectionKinds[section] : HeadingKind::kNone;
}

int SetHeadingApart(WorkingTexts& texts) {
  int feeds = 0;
  while (texts.TargetLength > 1 && (LastWritten(texts) == '\n' || LastWritten(texts) == ' ')) {
    feeds -= LastWritten(texts) == '\n';
    --texts.TargetLength;
  }
  constexpr int kFeeds = kBlankLinesBeforeHeading + 1;
  if (texts.TargetLength == 0 || !TargetHasRoom(texts, kFeeds)) return feeds;
  for (int i = 0; i < kFeeds; ++i) texts.TargetText[texts.TargetLength++] = '\n';
  return feeds + kFeeds;
}

namespace {

void SetHeadingLevels(BookRecord& record) {
  bool used[kRankedHeadingKinds] = {};
  const auto rank = [](const LineRecord& entry) { return static_cast<int>(entry.heading); };
  for (std::size_t i = 0; i < record.count; ++i) {
    const LineRecord& entry = record.entries[i];
    if (entry.role == LineRole::kHeading && rank(entry) < kRankedHeadingKinds) used[rank(entry)] = true;
  }
  for (std::size_t i = 0; i < record.count; ++i) {
    LineRecord& entry = record.entries[i];
    if (entry.role != LineRole::kHeading) continue;
    int level = 0;
    if (rank(entry) < kRankedHeadingKinds) {
      for (int r = 0; r < rank(entry); ++r) level += used[r] ? 1 : 0;
    }
    entry.level = static_cast<uint8_t>(level);
  }
}

bool IsNumberHeading(const LineRecord& entry) {
  return entry.role == LineRole::kHeading && entry.heading == HeadingKind::kNumber;
}

// Whether verse follows the line of entry `i`: on the next line, or after
// the empty line that ends a stanza where the layout kept the line itself
// (a book of verse keeps all its lines, the number among them).
bool VerseFollows(const BookRecord& record, std::size_t i) {
  const int64_t line = record.entries[i].line;
  std::size_t first = i;
  while (first > 0 && record.entries[first - 1].line == line) --first;
  int64_t next = line + 1;
  for (std::size_t k = first; k < record.count && record.entries[k].line == line; ++k) {
    if (record.entries[k].ends_stanza) next = line + 2;
  }
  for (std::size_t k = i + 1; k < record.count && record.entries[k].line <= next; ++k) {
    if (record.entries[k].line == next && record.entries[k].role == LineRole::kVerse) return true;
  }
  return false;
}

void MarkNoteNumbers(BookRecord& record) {
  bool in_notes = false;
  for (std::size_t i = 0; i < record.count; ++i) {
    LineRecord& entry = record.entries[i];
    if (entry.role != LineRole::kHeading) continue;
    if (entry.heading == HeadingKind::kNotes) {
      in_notes = true;
    } else if (in_notes && entry.heading == HeadingKind::kNumber) {
      entry.heading = HeadingKind::kNoteNumber;
    } else if (HeadsSection(entry.heading)) {
      in_notes = false;
    }
  }
}

void MarkStanzaNumbers(BookRecord& record) {
  std::size_t numbers = 0;
  std::size_t over_verse = 0;
  for (std::size_t i = 0; i < record.count; ++i) {
    if (!IsNumberHeading(record.entries[i])) continue;
    ++numbers;
    over_verse += VerseFollows(record, i) ? 1 : 0;
  }
  if (2 * over_verse <= numbers) return;
  for (std::size_t i = 0; i < record.count; ++i) {
    if (IsNumberHeading(record.entries[i]) && VerseFollows(record, i)) {
      record.entries[i].heading = HeadingKind::kStanzaNumber;
    }
  }
}

}  // namespace

void FinishHeadings(BookRecord& record) {
  MarkNoteNumbers(record);
  MarkStanzaNumbers(record);
  SetHeadingLevels(record);
}
