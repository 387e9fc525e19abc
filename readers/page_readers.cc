/*
 * Picks the reader built in for the book's format, gathers its placed pages, lays them out and
 * writes the result into the working texts. Any outcome but a full read returns before the texts
 * are changed.
 */
#include "readers/page_readers.h"

#include "readers/positioned_text.h"
#ifdef VERNA_READS_PDF
#include "readers/pdf_reader.h"
#endif
#ifdef VERNA_READS_DJVU
#include "readers/djvu_reader.h"
#endif

namespace {

PageReading ReadPlaced(BinaryFormat format, const WorkingTexts& texts, PlacedBook& book) {
  switch (format) {
#ifdef VERNA_READS_PDF
    case BinaryFormat::kPdf:
      return ReadPdfPages(texts.SourceText, texts.SourceLength, book);
#endif
#ifdef VERNA_READS_DJVU
    case BinaryFormat::kDjvu:
      return ReadDjvuPages(texts.SourceText, texts.SourceLength, book);
#endif
    // A format whose reader is not built in lands here, so the cases must match those of
    // ReadsPages.
    default:
      return PageReading::kDamaged;
  }
}

}  // namespace

bool ReadsPages(BinaryFormat format) {
#ifdef VERNA_READS_PDF
  if (format == BinaryFormat::kPdf) return true;
#endif
#ifdef VERNA_READS_DJVU
  if (format == BinaryFormat::kDjvu) return true;
#endif
  return false;
}

PageReading ReadBookPages(BinaryFormat format, WorkingTexts& texts) {
  PlacedBook book;
  const PageReading read = ReadPlaced(format, texts, book);
  if (read != PageReading::kRead) return read;
  LaidBook laid;
  LayPlacedBook(book, laid);
  // Drops the placed pages before the texts are built, so both need not be held in memory at once.
  book = PlacedBook();
  return LaidBookToTexts(laid, texts) ? PageReading::kRead : PageReading::kNoMemory;
}
