// Heading recognition and the blank lines that set a heading apart. The
// cleanup asks of each cleaned line what heading it is, if any, sets it
// apart and records its kind; these tables are the one place that says
// which words make a heading.
#ifndef VERNA_PASSES_CLEANUP_HEADINGS_H_
#define VERNA_PASSES_CLEANUP_HEADINGS_H_

#include <cstddef>
#include <cstdint>

#include "charset/cp866.h"
#include "text/book_record.h"
#include "text/working_texts.h"

// Reached only for a keyword longer than the room of an entry: not being
// constexpr, it stops the compilation at that row.
inline void KeywordLongerThanItsRoom() {}

// One entry of a keyword table: a cp866 word in lower case, NUL-terminated,
// made from a Cp866("...") literal. An empty entry ends its table.
struct Keyword {
  static constexpr std::size_t kRoom = 24;
  char text[kRoom];

  template <std::size_t N>
  constexpr Keyword(const Cp866String<N>& word) : text{} {
    if (word.length >= kRoom) KeywordLongerThanItsRoom();
    for (std::size_t i = 0; i < word.length; ++i) text[i] = word.text[i];
  }
};

// Words that make a heading by themselves, alone on their line.
inline constexpr Keyword kHeadingWords[] = {
    Cp866("пролог"),             // 1
    Cp866("эпилог"),             // 2
    Cp866("* * *"),              // 3
    Cp866("*"),                  // 4
    Cp866("**"),                 // 5
    Cp866("***"),                // 6
    Cp866("* *"),                // 7
    Cp866("вступление"),         // 8
    Cp866("заключение"),         // 9
    Cp866("примечание"),         // 10
    Cp866("примечания"),         // 11
    Cp866("приложение"),         // 12
    Cp866("приложения"),         // 13
    Cp866("содержание"),         // 14
    Cp866("оглавление"),         // 15
    Cp866("посвящение"),         // 16
    Cp866("предисловие"),        // 17
    Cp866("вместо пролога"),     // 18
    Cp866("вместо эпилога"),     // 19
    Cp866("анонс"),              // 20
    Cp866("от автора"),          // 21
    Cp866("роман"),              // 22
    Cp866("повесть"),            // 23
    Cp866("рассказы"),           // 24
    Cp866("рассказ"),            // 25
    Cp866("пьеса"),              // 26
    Cp866("сказка"),             // 27
    Cp866("новелла"),            // 28
    Cp866("новеллы"),            // 29
    Cp866("сборник рассказов"),  // 30
    Cp866(""),                   // end
};

// Words that open a section line; "раздел" takes the masculine ordinals,
// the others the feminine ones.
inline constexpr Keyword kSectionWords[] = {
    Cp866("раздел"),  // 0
    Cp866("часть"),   // 1
    Cp866("глава"),   // 2
    Cp866("книга"),   // 3
    Cp866(""),        // end
};
inline constexpr int kMasculineSection = 0;

// The n-th entries of the two tables are the same ordinal in either gender.
inline constexpr Keyword kMasculineOrdinals[] = {
    Cp866("первый"),          // 1
    Cp866("второй"),          // 2
    Cp866("третий"),          // 3
    Cp866("четвертый"),       // 4
    Cp866("пятый"),           // 5
    Cp866("шестой"),          // 6
    Cp866("седьмой"),         // 7
    Cp866("восьмой"),         // 8
    Cp866("девятый"),         // 9
    Cp866("десятый"),         // 10
    Cp866("одиннадцатый"),    // 11
    Cp866("двенадцатый"),     // 12
    Cp866("тринадцатый"),     // 13
    Cp866("четырнадцатый"),   // 14
    Cp866("пятнадцатый"),     // 15
    Cp866("шестнадцатый"),    // 16
    Cp866("семнадцатый"),     // 17
    Cp866("восемнадцатый"),   // 18
    Cp866("девятнадцатый"),   // 19
    Cp866("двадцатый"),       // 20
    Cp866("тридцатый"),       // 21
    Cp866("сороковой"),       // 22
    Cp866("пятидесятый"),     // 23
    Cp866("шестидесятый"),    // 24
    Cp866("семидесятый"),     // 25
    Cp866("восьмидесятый"),   // 26
    Cp866("девяностый"),      // 27
    Cp866("сотый"),           // 28
    Cp866(""),                // end
};
inline constexpr Keyword kFeminineOrdinals[] = {
    Cp866("первая"),          // 1
    Cp866("вторая"),          // 2
    Cp866("третья"),          // 3
    Cp866("четвертая"),       // 4
    Cp866("пятая"),           // 5
    Cp866("шестая"),          // 6
    Cp866("седьмая"),         // 7
    Cp866("восьмая"),         // 8
    Cp866("девятая"),         // 9
    Cp866("десятая"),         // 10
    Cp866("одиннадцатая"),    // 11
    Cp866("двенадцатая"),     // 12
    Cp866("тринадцатая"),     // 13
    Cp866("четырнадцатая"),   // 14
    Cp866("пятнадцатая"),     // 15
    Cp866("шестнадцатая"),    // 16
    Cp866("семнадцатая"),     // 17
    Cp866("восемнадцатая"),   // 18
    Cp866("девятнадцатая"),   // 19
    Cp866("двадцатая"),       // 20
    Cp866("тридцатая"),       // 21
    Cp866("сороковая"),       // 22
    Cp866("пятидесятая"),     // 23
    Cp866("шестидесятая"),    // 24
    Cp866("семидесятая"),     // 25
    Cp866("восьмидесятая"),   // 26
    Cp866("девяностая"),      // 27
    Cp866("сотая"),           // 28
    Cp866(""),                // end
};

// Tens and hundreds serve both genders.
inline constexpr Keyword kTensWords[] = {
    Cp866("двадцать"),     // 1
    Cp866("тридцать"),     // 2
    Cp866("сорок"),        // 3
    Cp866("пятьдесят"),    // 4
    Cp866("шестьдесят"),   // 5
    Cp866("семьдесят"),    // 6
    Cp866("восемьдесят"),  // 7
    Cp866("девяносто"),    // 8
    Cp866(""),             // end
};
inline constexpr Keyword kHundredsWords[] = {
    Cp866("сто"),        // 1
    Cp866("двести"),     // 2
    Cp866("триста"),     // 3
    Cp866("четыреста"),  // 4
    Cp866("пятьсот"),    // 5
    Cp866("шестьсот"),   // 6
    Cp866("семьсот"),    // 7
    Cp866("восемьсот"),  // 8
    Cp866("девятьсот"),  // 9
    Cp866(""),           // end
};

// The ordinals of the neuter words ("действие", "явление"), in the order of
// the other two tables.
inline constexpr Keyword kNeuterOrdinals[] = {
    Cp866("первое"),          Cp866("второе"),          Cp866("третье"),
    Cp866("четвертое"),       Cp866("пятое"),           Cp866("шестое"),
    Cp866("седьмое"),         Cp866("восьмое"),         Cp866("девятое"),
    Cp866("десятое"),         Cp866("одиннадцатое"),    Cp866("двенадцатое"),
    Cp866("тринадцатое"),     Cp866("четырнадцатое"),   Cp866("пятнадцатое"),
    Cp866("шестнадцатое"),    Cp866("семнадцатое"),     Cp866("восемнадцатое"),
    Cp866("девятнадцатое"),   Cp866("двадцатое"),       Cp866("тридцатое"),
    Cp866("сороковое"),       Cp866("пятидесятое"),     Cp866("шестидесятое"),
    Cp866("семидесятое"),     Cp866("восьмидесятое"),   Cp866("девяностое"),
    Cp866("сотое"),           Cp866(""),  // end
};

// Ordinals as books of the old spelling print them, in any gender.
inline constexpr Keyword kOldOrdinals[] = {
    Cp866("третия"), Cp866("третие"), Cp866("осьмой"), Cp866("осьмая"), Cp866("осьмое"),
    Cp866(""),  // end
};

enum class Gender : uint8_t { kMasculine, kFeminine, kNeuter };

// Words that open a heading of the book's structure that the text sets
// apart by nothing: a volume, a play's acts and scenes, a canto. Followed
// by a number or an ordinal of their gender, such a line heads a section of
// the e-book; the .out leaves it a line of the text.
struct StructureWord {
  Keyword word;
  HeadingKind kind;
  Gender gender;
};
inline constexpr StructureWord kStructureWords[] = {
    {Cp866("том"), HeadingKind::kVolume, Gender::kMasculine},
    {Cp866("действие"), HeadingKind::kAct, Gender::kNeuter},
    {Cp866("акт"), HeadingKind::kAct, Gender::kMasculine},
    {Cp866("явление"), HeadingKind::kScene, Gender::kNeuter},
    {Cp866("картина"), HeadingKind::kScene, Gender::kFeminine},
    {Cp866("сцена"), HeadingKind::kScene, Gender::kFeminine},
    {Cp866("песнь"), HeadingKind::kChapter, Gender::kFeminine},
    {Cp866("песня"), HeadingKind::kChapter, Gender::kFeminine},
};

// Words that title a part of the book alone on their line, for its
// structure only (the .out sets apart the heading words above).
struct StructureTitle {
  Keyword word;
  HeadingKind kind;
};
inline constexpr StructureTitle kStructureTitles[] = {
    {Cp866("послесловие"), HeadingKind::kTitleWord},
    {Cp866("действующие лица"), HeadingKind::kTitleWord},
    {Cp866("комментарии"), HeadingKind::kNotes},
    {Cp866("комментарий"), HeadingKind::kNotes},
};

// 0 when `text` and `keyword` are the same word once leading spaces are
// skipped and both are folded (case and Latin look-alikes ignored), else not 0.
// Compares in place: it needs no memory and cannot fail.
int MatchKeyword(const char* text, const char* keyword);

// What heading the cleaned line of `length` bytes is: a number or a Roman
// number (kNumber), a heading word (kSeparator for the stars, kNotes for
// the notes' own word, else kTitleWord), or a section word with a number or
// an ordinal after it (by the word); kNone for any other line.
HeadingKind HeadingKindOf(const uint8_t* line, std::size_t length);

inline bool IsHeadingLine(const uint8_t* line, std::size_t length) {
  return HeadingKindOf(line, length) != HeadingKind::kNone;
}

// Before a heading is appended: the text already written loses its trailing
// spaces and blank lines and is followed by exactly two blank lines; nothing
// goes before a heading that opens the text. Returns the line feeds written
// less those taken away.
int SetHeadingApart(WorkingTexts& texts);

// What heading of the book's structure a line that is no heading of the
// text is (HeadingKindOf gave kNone): a structure title alone (a closing
// "." aside), a structure word with a number or an ordinal after it, or a
// section word with an ordinal of the old spelling; kNone for any other
// line.
HeadingKind StructureHeadingKindOf(const uint8_t* line, std::size_t length);

// The record's headings once the book is read: numbers after the closing
// notes' heading head notes (kNoteNumber); in a book whose numbers mostly
// stand over verse, a number over verse heads a stanza (kStanzaNumber); and
// every heading gets its level: how many of the ranked kinds the book uses
// are outer to its own (0 for the unranked kinds).
void FinishHeadings(BookRecord& record);

#endif  // VERNA_PASSES_CLEANUP_HEADINGS_H_
