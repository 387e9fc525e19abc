// The save of a turn whose outputs are e-books: the model made once from
// the cleaned text, each format asked for written from it straight into its
// new file and saved as the .out is (whole, flushed, renamed into place).
#ifndef VERNA_DRIVER_EBOOK_SAVE_H_
#define VERNA_DRIVER_EBOOK_SAVE_H_

#include <string>

#include "platform/files.h"
#include "text/working_texts.h"

enum class EbookFormat { kFb2, kEpub };
inline constexpr int kEbookFormats = 2;

enum class EbookSave { kSaved, kNotSaved, kNoMemory };

// `outputs` are the outputs begun for the formats asked for (null for one
// not asked for), `names` their names; `file_name` is the input's, which
// titles a book whose opening lines do not. The source holds the cleaned
// text and its record; `placed[f]` says which outputs
// took their names. kNotSaved when some output could
// not be written (said on the console); kNoMemory when the model or a
// writer found memory short, and then no output is placed.
EbookSave SaveEbooks(const WorkingTexts& texts, const std::string& file_name,
                     OutputFile** outputs, const std::string* names, bool* placed);

#endif  // VERNA_DRIVER_EBOOK_SAVE_H_
