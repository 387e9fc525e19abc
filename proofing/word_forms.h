// Our own tables for word forms the dictionary lacks, in UTF-8; the module
// turns them into cp1251 once. The dictionary holds many nouns with only
// part of their cases (ночлег but not ночлегах), few names, few reflexive or
// prefixed verb forms and few gerunds; guessed_words.cc accepts such a form
// when the dictionary holds enough of its kin. Endings are space-separated;
// "0" stands for no ending.
#ifndef VERNA_PROOFING_WORD_FORMS_H_
#define VERNA_PROOFING_WORD_FORMS_H_

// A noun declension: a form of it is accepted when its stem with each of the
// required endings (one of each "|" group) is a dictionary word and with
// none of the excluded ones (space-separated) (which tell another part of speech or another
// declension that shares the required forms). `hard`: "и" follows only
// г, к, х, ж, ш, ч, щ, where "ы" cannot.
struct NounDeclension {
  const char* endings;   // the forms accepted
  const char* required;  // groups, space-separated; one word of each group
  const char* excluded;
  bool hard;
};

inline constexpr NounDeclension kNounDeclensions[] = {
    // курица: куриц, курицами, проволоках
    {"ы и е у ой ою ей ею 0 ам ами ах", "а у е", "ом", true},
    // неделя: недель, неделями
    {"и е ю ей ею ь й ям ями ях", "я ю е", "ем ём ет", false},
    // ночлег: ночлегах, нумерами, стоги
    {"а у ом ем е ы и ов ев ам ами ах ей", "0 а у ом|ем", "ой", true},
    // конь, гость: гостями
    {"я ю ем ём е и ей ям ями ях", "ь я ю ем|ём", "ет ит", false},
    // музей, случай: случаями
    {"я ю ем е и ев ям ями ях", "й я ю ем", "ет", false},
    // полено: поленами, сожительствах
    {"а у ом е 0 ам ами ах", "о а у ом", "ой", true},
    // моление: молений, воображениях
    {"я ю ем и й ей ям ями ях", "е я ю ем", "ий ет", false},
    // тень, интимность: интимностей, экспансивностями
    {"и ью ей ям ями ях", "ь и ью", "ет ит", false},
};

// Endings of Russian names, accepted in a capitalised word (or one in
// capitals) when at least two letters precede them: surnames, patronymics,
// diminutives and place names the dictionary does not hold.
struct NameEnding {
  const char* suffixes;  // the part every form has
  const char* endings;   // what may follow it
};

inline constexpr NameEnding kNameEndings[] = {
    // Миронов, Мироновой, Тургенева, Карениной, Шумихиным
    {"ов ев ёв ин ын", "0 а у ым е ой ою ы ых ыми"},
    // Вронский, Щербацкими, Шаховская, Бахтинскому
    {"ск цк", "ий ой ого ому им ом ая ую ою ие их ими"},
    // Гриневича, Аркадьич, Максимыча, Тимофеичем
    {"ович евич ич ыч", "0 а у ем е и ей ам ами ах"},
    // Иоанновны, Филимоновны, Антипьевне, Ильиничну
    {"овн евн ичн", "а ы е у ой ою"},
    // Сонечки, Дунечку, Вереньку, Павлушке, Петруше, Заманиловка
    {"ечк очк еньк оньк ушк юшк ышк уш юш овк евк инк", "а и е у ой ою"},
};

// Endings of verb forms, which a reflexive form is built on: the past, the
// infinitive, the present, the imperative, the gerunds.
inline constexpr const char* kVerbEndings =
    "л ла ло ли ть ти чь ет ёт ит ут ют ат ят ем ём им ешь ёшь ишь ете ёте ите у ю я в вши "
    "й йте ь ьте";

// Those of them that no noun or adjective has, which a prefixed form is
// built on.
inline constexpr const char* kPrefixedVerbEndings =
    "л ла ло ли ть ти чь ет ёт ит ут ют ат ят ешь ёшь ишь ете ёте ите вши";

// Gerunds in -я, -а, -ясь, -ась (оставя, положа, оборотясь, притаясь): each
// ending with the endings of the infinitives it is made from.
struct GerundEnding {
  const char* ending;
  const char* infinitives;
};

inline constexpr GerundEnding kGerundEndings[] = {
    {"я", "ить еть ять"},
    {"ясь", "иться еться яться"},
    // -а only after ж, ш, ч, щ, where -я cannot stand: положа, слыша.
    {"а", "ать ить еть"},
    {"ась", "аться иться еться"},
};

// Prefixes that make a verb of a verb: поподличает, перепоганили, повынул.
inline constexpr const char* kVerbPrefixes =
    "по пере при за на вы от об под раз рас про до из ис недо воз вос со пре";

// Prefixes that make an adjective, a participle or an adverb of one:
// небыстрые, нескрытый, пребойкие, преблагополучно.
inline constexpr const char* kAdjectivePrefixes = "не пре наи";

// Endings of adjectives and participles, full and short, and of adverbs.
inline constexpr const char* kAdjectiveFormEndings =
    "ый ий ой ая яя ое ее ые ие ого его ому ему ым им ых их ую юю ою ею ей ыми ими ом ем "
    "ен на но ны о";

// Comparatives and superlatives of an adjective the dictionary holds:
// скупее (скупой), многочисленнее, благонамереннейший.
inline constexpr const char* kComparativeEndings =
    "ее ей ейший ейшая ейшее ейшие ейшего ейшему ейшим ейшем ейших ейшую ейшей ейшими";
inline constexpr const char* kAdjectiveLemmaEndings = "ый ий ой";

#endif  // VERNA_PROOFING_WORD_FORMS_H_
