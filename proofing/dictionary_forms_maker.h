// Makes the table of word forms (dictionary_forms.h) at build time, for
// verna_prepare_dictionary; the module only reads it.
//
// The forms are made only from an affix file whose every line the expansion
// understands (suffixes with their conditions, no prefixes, no compounds, no
// continuation flags, one-byte flags) and a word list without morphological
// fields; any other dictionary gets no table.
#ifndef VERNA_PROOFING_DICTIONARY_FORMS_MAKER_H_
#define VERNA_PROOFING_DICTIONARY_FORMS_MAKER_H_

#include <string>

// Makes the forms file of a cp1251 affix file and word list; false (and
// nothing made) when the affix file has a line the expansion does not
// understand.
bool MakeDictionaryForms(const std::string& affixes, const std::string& words,
                         std::string* file);

#endif  // VERNA_PROOFING_DICTIONARY_FORMS_MAKER_H_
