// What went wrong with a file, said in one console line that names it: the
// run goes on to the next file and ends with status 2.
#ifndef VERNA_DRIVER_FILE_MESSAGES_H_
#define VERNA_DRIVER_FILE_MESSAGES_H_

#include <string>

#include "passes/input/binary_formats.h"
#include "readers/page_readers.h"
#include "platform/files.h"

// Where the line stands: after one of the run's own messages, which end
// with a line feed, or on a line of its own.
enum class LineStart { kAfterMessage, kNewLine };

// "NAME: what went wrong", and a line feed.
void ReportFileProblem(const std::string& name, FileProblem problem, LineStart start);

// An argument that names no file: a plain name (missing, a folder, not an
// ordinary file) or a mask that nothing matches.
void ReportNoMatch(const std::string& argument);

// A short read: how much of the file was read.
void ReportShortRead(const std::string& name);

// A file that is no text, and what it is (for a PDF or a DjVu, that this
// build has no reader for it and how to take its text out).
void ReportNotText(const std::string& name, BinaryFormat format);

// Which reader reads a book of pages, said as its reading starts.
void AnnouncePageReader(BinaryFormat format);

// A PDF or DjVu its reader could not read: no text layer (it needs OCR),
// damaged, locked.
void ReportPagesNotRead(const std::string& name, PageReading read);

// A second file of the run whose output would replace the first one's.
void ReportOutputTaken(const std::string& name, const std::string& output,
                       const std::string& earlier);

#endif  // VERNA_DRIVER_FILE_MESSAGES_H_
