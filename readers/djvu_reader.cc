/*
 * Hands the whole DjVu to the library from memory, waits until the document is decoded, then walks
 * each page's text zones and places their words in the book. The library answers asynchronously,
 * so a query that may not be ready is asked again in a loop, with a wait for messages between
 * tries. The book's running count of words decides at the end between a read book and one without
 * text.
 */
#include "readers/djvu_reader.h"

#include <libdjvu/ddjvuapi.h>
#include <libdjvu/miniexp.h>

#include "text/stop_request.h"

namespace {

// The library answers by messages; none is needed here but the waiting.
void Drain(ddjvu_context_t* context) {
  while (ddjvu_message_peek(context) != nullptr) ddjvu_message_pop(context);
}

// Emptying the queue matters: a message left in it would make the next wait return at once, and
// the loops that call this would spin.
void Wait(ddjvu_context_t* context) {
  ddjvu_message_wait(context);
  Drain(context);
}

// Pixels, from the page's foot, to points from its top.
struct PageScale {
  float points_per_pixel = 1;
  float height = 0;  // pixels
};

void AddWord(miniexp_t zone, const PageScale& scale, PlacedPage& page) {
  const miniexp_t text = miniexp_nth(5, zone);
  // A zone too short gives nil here, which is no number, so a word without its whole box is
  // dropped.
  for (int i = 1; i <= 4; ++i) {
    if (!miniexp_numberp(miniexp_nth(i, zone))) return;
  }
  const auto at = [zone](int i) { return static_cast<float>(miniexp_to_int(miniexp_nth(i, zone))); };
  PlacedWord w;
  w.left = at(1) * scale.points_per_pixel;
  w.right = at(3) * scale.points_per_pixel;
  // DjVu's y grows upwards, so y1 is the top edge: at 300 dpi, y1 = 3000 on a page 3300 high gives
  // 300 * 0.24 = 72 points.
  w.top = (scale.height - at(4)) * scale.points_per_pixel;
  w.bottom = (scale.height - at(2)) * scale.points_per_pixel;
  const char* bytes = miniexp_to_str(text);
  std::size_t length = 0;
  while (bytes[length] != 0) ++length;
  AddPlacedWord(page, w, bytes, length);
}

// A zone is (kind x0 y0 x1 y1 children...) or, at its deepest, (kind x0 y0
// x1 y1 "text"): the words are the zones that hold their text.
void AddZone(miniexp_t zone, const PageScale& scale, PlacedPage& page, int depth) {
  // A page without text gives nil and ends here with no words; the depth limit bounds the
  // recursion on a malformed tree.
  if (!miniexp_consp(zone) || depth > 16) return;
  const miniexp_t fifth = miniexp_nth(5, zone);
  if (miniexp_stringp(fifth)) {
    AddWord(zone, scale, page);
    return;
  }
  // Skips five items, the kind and the four coordinates, to reach the first child.
  for (miniexp_t rest = miniexp_cddr(miniexp_cdddr(zone)); miniexp_consp(rest);
       rest = miniexp_cdr(rest)) {
    AddZone(miniexp_car(rest), scale, page, depth + 1);
  }
}

bool AddPage(ddjvu_context_t* context, ddjvu_document_t* document, int index, PlacedBook& book) {
  ddjvu_pageinfo_t info;
  ddjvu_status_t status;
  // Statuses below OK mean the job is still to finish; failed and stopped ones lie above it and
  // end the loop too.
  while ((status = ddjvu_document_get_pageinfo(document, index, &info)) < DDJVU_JOB_OK) {
    Wait(context);
  }
  if (status != DDJVU_JOB_OK || info.dpi <= 0) return false;
  PageScale scale;
  scale.points_per_pixel = 72.0f / static_cast<float>(info.dpi);
  scale.height = static_cast<float>(info.height);
  PlacedPage page;
  page.width = static_cast<float>(info.width) * scale.points_per_pixel;
  page.height = scale.height * scale.points_per_pixel;
  miniexp_t text;
  // The dummy means the text is not decoded yet, unlike nil, which is an answer.
  while ((text = ddjvu_document_get_pagetext(document, index, "word")) == miniexp_dummy) {
    Wait(context);
  }
  AddZone(text, scale, page, 0);
  ddjvu_miniexp_release(document, text);
  book.words += static_cast<int64_t>(page.words.size());
  book.pages.push_back(std::move(page));
  return true;
}

PageReading ReadDocument(ddjvu_context_t* context, ddjvu_document_t* document,
                         PlacedBook& book) {
  while (!ddjvu_document_decoding_done(document)) Wait(context);
  if (ddjvu_document_decoding_error(document)) return PageReading::kDamaged;
  const int pages = ddjvu_document_get_pagenum(document);
  if (pages <= 0) return PageReading::kDamaged;
  for (int i = 0; i < pages && !StopRequested; ++i) {
    // A page that fails still takes an empty place, so later pages keep their indices.
    if (!AddPage(context, document, i, book)) book.pages.emplace_back();
  }
  return book.words > 0 ? PageReading::kRead : PageReading::kNoText;
}

}  // namespace

PageReading ReadDjvuPages(const uint8_t* bytes, int64_t length, PlacedBook& book) {
  ddjvu_context_t* context = ddjvu_context_create("verna");
  if (context == nullptr) return PageReading::kNoMemory;
  ddjvu_document_t* document = ddjvu_document_create(context, nullptr, 0);
  if (document == nullptr) {
    ddjvu_context_release(context);
    return PageReading::kDamaged;
  }
  ddjvu_stream_write(document, 0, reinterpret_cast<const char*>(bytes),
                     static_cast<unsigned long>(length));
  // Without the close the decoder would go on expecting data.
  ddjvu_stream_close(document, 0, 0);
  const PageReading read = ReadDocument(context, document, book);
  ddjvu_document_release(document);
  ddjvu_context_release(context);
  return read;
}
