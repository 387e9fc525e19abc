#include "driver/ebook_save.h"

#include <ctime>

#include "driver/save.h"
#include "ebook/book_model.h"
#include "ebook/byte_sink.h"
#include "ebook/epub_writer.h"
#include "ebook/fb2_writer.h"
#include "text/typography.h"

namespace {

// The name without its folder and its last extension.
std::string BookName(const std::string& file_name) {
  // The folder goes first, so that a dot in it is not taken for an extension: "a.b/war.1.txt"
  // gives "war.1", while ".txt" has its dot at 0 and stays whole.
  const std::size_t slash = file_name.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

struct OutputTarget {
  OutputFile* output;
  FileProblem problem = FileProblem::kOther;
};

bool WriteToOutput(void* context, const uint8_t* bytes, std::size_t length) {
  auto* target = static_cast<OutputTarget*>(context);
  return WriteOutputBytes(target->output, bytes, length, &target->problem);
}

struct Moment {
  char date[16] = "1970-01-01";
  char time[32] = "1970-01-01T00:00:00Z";
};

Moment Now() {
  Moment moment;
  const std::time_t now = std::time(nullptr);
  const std::tm* utc = std::gmtime(&now);
  // gmtime may return null; the 1970 defaults then stand, so the writers still get well-formed
  // text.
  if (utc != nullptr) {
    std::strftime(moment.date, sizeof moment.date, "%Y-%m-%d", utc);
    std::strftime(moment.time, sizeof moment.time, "%Y-%m-%dT%H:%M:%SZ", utc);
  }
  return moment;
}

void DropAll(TurnOutputs& outputs) {
  for (TurnOutput& output : outputs.of_kind) DropOutput(&output.file);
}

// The e-book of `kind` from the model, into the sink; false when an EPUB's
// chapter would pass the 4 GB an entry of its archive holds.
bool WriteEbook(OutputKind kind, const BookModel& model, const Moment& moment, ByteSink& sink) {
  if (kind == OutputKind::kFb2) {
    WriteFb2(model, moment.date, sink);
    return true;
  }
  return WriteEpub(model, moment.time, sink);
}

}  // namespace

EbookSave SaveEbooks(const WorkingTexts& texts, const std::string& file_name,
                     TurnOutputs& outputs) {
  BookModel model;
  if (!MakeBookModel(texts.SourceText, static_cast<std::size_t>(texts.SourceLength), &texts.Record,
                     BookName(file_name), &model)) {
    DropAll(outputs);
    return EbookSave::kNoMemory;
  }
  // Without the room for its forms the book goes without its typography.
  Typography typography;
  if (MakeTypography(texts.SourceText, static_cast<std::size_t>(texts.SourceLength), texts.Record,
                     texts.Marks, true, &typography)) {
    model.forms = typography.count > 0 ? &typography.changes[0] : nullptr;
    model.form_count = typography.count;
  }
  const Moment moment = Now();
  EbookSave result = EbookSave::kSaved;
  for (const OutputKindRow& row : kOutputKinds) {
    TurnOutput& output = outputs[row.kind];
    if (!row.ebook || output.file == nullptr) continue;
    OutputTarget target{output.file};
    ByteSink sink(WriteToOutput, &target);
    const bool whole = WriteEbook(row.kind, model, moment, sink);
    FlushSink(sink);
    if (sink.no_memory) {
      DropAll(outputs);
      return EbookSave::kNoMemory;
    }
    // A chapter past 4 GB, which the archive cannot hold: a limit of the
    // format, not of the disk.
    if (!whole && !sink.failed) target.problem = FileProblem::kTooLarge;
    output.placed = FinishOutputBytes(&output.file, output.name, whole && !sink.failed,
                                      target.problem);
    if (!output.placed) result = EbookSave::kNotSaved;
  }
  return result;
}
