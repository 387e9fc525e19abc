// The save of a turn whose outputs are e-books: the model made once from
// the cleaned text, each format asked for written from it straight into its
// new file and saved as the .out is (whole, flushed, renamed into place).
#ifndef VERNA_DRIVER_EBOOK_SAVE_H_
#define VERNA_DRIVER_EBOOK_SAVE_H_

#include <string>

#include "driver/output_kinds.h"
#include "text/working_texts.h"

enum class EbookSave { kSaved, kNotSaved, kNoMemory };

// Writes each e-book of `outputs` that was begun (one not asked for has no
// file); `file_name` is the input's, which titles a book whose opening
// lines do not. The source holds the cleaned text and its record; each output that took its name is marked placed. kNotSaved
// when some output could not be written (said on the console); kNoMemory
// when the model or a writer found memory short, and then the outputs not
// yet placed are dropped.
EbookSave SaveEbooks(const WorkingTexts& texts, const std::string& file_name,
                     TurnOutputs& outputs);

#endif  // VERNA_DRIVER_EBOOK_SAVE_H_
