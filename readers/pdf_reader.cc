#include "readers/pdf_reader.h"

#include <climits>
#include <memory>
#include <string>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "text/stop_request.h"

namespace {

// poppler's own complaints about a damaged file are not the console's.
void Quiet(const std::string&, void*) {}

void AddPage(const poppler::page& page, PlacedBook& book) {
  PlacedPage placed;
  const poppler::rectf box = page.page_rect();
  placed.width = static_cast<float>(box.width());
  placed.height = static_cast<float>(box.height());
  // Without font information the list costs a third less: a word's box is
  // its font's height, ascent to descent, which measures as the size does.
  for (const poppler::text_box& word : page.text_list(0)) {
    const poppler::rectf at = word.bbox();
    PlacedWord w;
    w.left = static_cast<float>(at.left());
    w.top = static_cast<float>(at.top());
    w.right = static_cast<float>(at.right());
    w.bottom = static_cast<float>(at.bottom());
    w.size = w.bottom - w.top;
    w.space_after = word.has_space_after();
    const poppler::byte_array utf8 = word.text().to_utf8();
    AddPlacedWord(placed, w, utf8.data(), utf8.size());
  }
  book.words += static_cast<int64_t>(placed.words.size());
  book.pages.push_back(std::move(placed));
}

}  // namespace

PageReading ReadPdfPages(const uint8_t* bytes, int64_t length, PlacedBook& book) {
  if (length > INT_MAX) return PageReading::kDamaged;
  poppler::set_debug_error_function(Quiet, nullptr);
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes), static_cast<int>(length)));
  if (document == nullptr) return PageReading::kDamaged;
  if (document->is_locked()) return PageReading::kLocked;
  const int pages = document->pages();
  // A stop asked for ends the reading; the steps after it end at once too.
  for (int i = 0; i < pages && !StopRequested; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (page == nullptr) continue;
    AddPage(*page, book);
  }
  if (pages <= 0) return PageReading::kDamaged;
  return book.words > 0 ? PageReading::kRead : PageReading::kNoText;
}
