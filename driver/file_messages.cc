/*
 * Builds the console lines that tell the user why a file was passed over or an output not written.
 * A report starts with a name, adds a fixed tail and, where needed, further names and tails, so
 * the order of the writes is the order of the words. The tails are turned into CP866 at compile
 * time, while names go through ConsoleWriteName at run time. The functions keep no state: the
 * caller says or knows whether the cursor already stands at a line start.
 */
#include "driver/file_messages.h"

#include "charset/cp866.h"
#include "platform/console.h"
#include "platform/shell.h"

namespace {

// A tail that opens with a colon follows a name directly. Those without a closing line feed, such
// as kNotText and kOutputTaken, are unfinished and need the next piece written after them.
constexpr auto kNotFound = Cp866(": нет такого файла\n");
constexpr auto kFolder = Cp866(": это папка, а не файл\n");
constexpr auto kNotOrdinary = Cp866(": это не обычный файл\n");
constexpr auto kNoAccess = Cp866(": нет доступа\n");
constexpr auto kNoRoom = Cp866(": нет места на диске\n");
// The wording speaks only of an EPUB chapter, so kTooLarge fits no other size limit.
constexpr auto kTooLarge = Cp866(": глава больше 4 ГБ, такую EPUB не вмещает\n");
constexpr auto kOther = Cp866(": ошибка ввода-вывода\n");
constexpr auto kNoMatch = Cp866(": под маску не подходит ни один файл\n");
constexpr auto kShortRead = Cp866(": файл прочитан не весь\n");
constexpr auto kNotText = Cp866(": это не текст, а ");
constexpr auto kPassedOver = Cp866("; файл пропущен\n");
// Ends in a space because the quoted file name completes the command.
constexpr auto kPdfAdvice = Cp866("; файл пропущен. Текст из PDF извлекает pdftotext: pdftotext -layout ");
constexpr auto kNoPdfReader = Cp866("; программа собрана без библиотеки poppler и PDF не читает");
constexpr auto kNoDjvuReader = Cp866("; программа собрана без библиотеки djvulibre и DjVu не читает");
constexpr auto kDjvuAdvice = Cp866("; файл пропущен. Текст из DjVu извлекает djvutxt: djvutxt ");
// Leaves its line open after the dots, so a message that follows has to begin with a line feed of
// its own.
constexpr auto kPdfReader = Cp866("\nЧтение страниц PDF (poppler)...");
constexpr auto kDjvuReader = Cp866("\nЧтение страниц DjVu (djvulibre)...");
constexpr auto kNeedsOcr = Cp866(": в документе нет текстового слоя, это скан: сначала нужно распознать текст (OCR); файл пропущен\n");
constexpr auto kDamaged = Cp866(": документ повреждён, его страницы не прочитаны; файл пропущен\n");
constexpr auto kLocked = Cp866(": документ закрыт паролем; файл пропущен\n");
constexpr auto kOutputTaken = Cp866(": уже записан в этом запуске из ");
constexpr auto kSecondPassedOver = Cp866("; файл ");
constexpr auto kSecondPassedOverEnd = Cp866(" пропущен\n");

// The format's name as the line gives it.
void WriteFormatName(BinaryFormat format) {
  // There is no default: a format without a case would write nothing and leave a gap in the
  // sentence.
  switch (format) {
    case BinaryFormat::kGzip: return ConsoleWrite(Cp866("файл, сжатый gzip"));
    case BinaryFormat::kBzip2: return ConsoleWrite(Cp866("файл, сжатый bzip2"));
    case BinaryFormat::kXz: return ConsoleWrite(Cp866("файл, сжатый xz"));
    case BinaryFormat::kSevenZip: return ConsoleWrite(Cp866("архив 7z"));
    case BinaryFormat::kRar: return ConsoleWrite(Cp866("архив RAR"));
    case BinaryFormat::kZip: return ConsoleWrite(Cp866("архив zip"));
    case BinaryFormat::kZippedFb2: return ConsoleWrite(Cp866("книга FB2 в архиве zip"));
    case BinaryFormat::kEpub: return ConsoleWrite(Cp866("книга EPUB"));
    case BinaryFormat::kOpenDocument: return ConsoleWrite(Cp866("документ OpenDocument"));
    case BinaryFormat::kOfficeXml: return ConsoleWrite(Cp866("документ Office (.docx)"));
    case BinaryFormat::kOfficeBinary: return ConsoleWrite(Cp866("документ Office (.doc)"));
    case BinaryFormat::kPdf: return ConsoleWrite(Cp866("документ PDF"));
    case BinaryFormat::kDjvu: return ConsoleWrite(Cp866("документ DjVu"));
    case BinaryFormat::kPng: return ConsoleWrite(Cp866("изображение PNG"));
    case BinaryFormat::kJpeg: return ConsoleWrite(Cp866("изображение JPEG"));
    case BinaryFormat::kGif: return ConsoleWrite(Cp866("изображение GIF"));
    case BinaryFormat::kBmp: return ConsoleWrite(Cp866("изображение BMP"));
    case BinaryFormat::kTiff: return ConsoleWrite(Cp866("изображение TIFF"));
    case BinaryFormat::kWebp: return ConsoleWrite(Cp866("изображение WebP"));
    // kText shares the wording for binary data, since the sentence around it has already said that
    // the file is not text.
    case BinaryFormat::kText:
    case BinaryFormat::kBinaryData: return ConsoleWrite(Cp866("двоичные данные"));
  }
}

void WriteName(const std::string& name, LineStart start) {
  if (start == LineStart::kNewLine) ConsoleWrite("\n", 1);
  ConsoleWriteName(name);
}

}  // namespace

void ReportFileProblem(const std::string& name, FileProblem problem, LineStart start) {
  WriteName(name, start);
  switch (problem) {
    case FileProblem::kNotFound:
      ConsoleWrite(kNotFound);
      break;
    case FileProblem::kFolder:
      ConsoleWrite(kFolder);
      break;
    case FileProblem::kNotOrdinary:
      ConsoleWrite(kNotOrdinary);
      break;
    case FileProblem::kNoAccess:
      ConsoleWrite(kNoAccess);
      break;
    case FileProblem::kNoRoom:
      ConsoleWrite(kNoRoom);
      break;
    case FileProblem::kTooLarge:
      ConsoleWrite(kTooLarge);
      break;
    // kNone has no wording of its own and takes the general input-output line, so the name is
    // still followed by a reason and a line feed.
    case FileProblem::kNone:
    case FileProblem::kOther:
      ConsoleWrite(kOther);
      break;
  }
}

void ReportNoMatch(const std::string& argument) {
  // The name is looked up before it is treated as a mask. A folder whose name contains an asterisk
  // is thus reported as a folder, and the mask wording is kept for a name that was not found.
  const FileProblem problem = ProblemWithName(argument.c_str());
  const bool mask = argument.find_first_of("*?") != std::string::npos;
  if (problem == FileProblem::kNotFound && mask) {
    WriteName(argument, LineStart::kNewLine);
    ConsoleWrite(kNoMatch);
    return;
  }
  ReportFileProblem(argument, problem, LineStart::kNewLine);
}

void ReportShortRead(const std::string& name) {
  // Adds no line feed before the name, so the message printed earlier must have ended its line.
  WriteName(name, LineStart::kAfterMessage);
  ConsoleWrite(kShortRead);
}

void ReportNotText(const std::string& name, BinaryFormat format) {
  WriteName(name, LineStart::kNewLine);
  ConsoleWrite(kNotText);
  WriteFormatName(format);
  // The PDF and DjVu branches return early because their advice already says the file is passed
  // over; kPassedOver would repeat it. The name is written twice: plain at the start, and quoted
  // for the shell at the end, where it is the argument of a command to copy.
  if (format == BinaryFormat::kPdf) {
    ConsoleWrite(kNoPdfReader);
    ConsoleWrite(kPdfAdvice);
    ConsoleWriteName(ShellQuoted(name));
    ConsoleWrite("\n", 1);
    return;
  }
  if (format == BinaryFormat::kDjvu) {
    ConsoleWrite(kNoDjvuReader);
    ConsoleWrite(kDjvuAdvice);
    ConsoleWriteName(ShellQuoted(name));
    ConsoleWrite("\n", 1);
    return;
  }
  ConsoleWrite(kPassedOver);
}

void AnnouncePageReader(BinaryFormat format) {
  // Every format other than kPdf gets the DjVu line, so a third page format would need its own
  // test here.
  if (format == BinaryFormat::kPdf) return ConsoleWrite(kPdfReader);
  ConsoleWrite(kDjvuReader);
}

void ReportPagesNotRead(const std::string& name, PageReading read) {
  WriteName(name, LineStart::kNewLine);
  // Whatever is neither kNoText nor kLocked is reported as damaged, so call this only after a
  // reading that failed.
  if (read == PageReading::kNoText) return ConsoleWrite(kNeedsOcr);
  if (read == PageReading::kLocked) return ConsoleWrite(kLocked);
  ConsoleWrite(kDamaged);
}

void ReportOutputTaken(const std::string& name, const std::string& output,
                       const std::string& earlier) {
  // The line opens with the output, not the input. With output a.out, earlier a.txt and name a.doc
  // it says that a.out was already written from a.txt and that a.doc is passed over.
  WriteName(output, LineStart::kNewLine);
  ConsoleWrite(kOutputTaken);
  ConsoleWriteName(earlier);
  ConsoleWrite(kSecondPassedOver);
  ConsoleWriteName(name);
  ConsoleWrite(kSecondPassedOverEnd);
}
