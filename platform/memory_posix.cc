#include "platform/memory.h"

#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

namespace {

// Large pages are 2 MB on the machines this runs on. On a virtual machine a
// fault is dear: a small page costs one for every 4 KB (some 4 ms a
// megabyte where this was measured, the same every run), a large page one
// for its 2 MB and the zeroing. From a quarter of one up, a whole large
// page is the cheaper, though it may hold more than was asked for.
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kSmallestInLargePages = kLargePage / 4;

}  // namespace

uint8_t* AllocateTextBuffer(size_t size) {
  if (size < kSmallestInLargePages) return static_cast<uint8_t*>(malloc(size == 0 ? 1 : size));
  // Whole large pages: a last part in small pages would fault page by page.
  const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
  void* buffer = nullptr;
  if (posix_memalign(&buffer, kLargePage, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only a hint: a system without large pages ignores it.
  madvise(buffer, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<uint8_t*>(buffer);
}

uint8_t* ResizeTextBuffer(uint8_t* buffer, size_t kept, size_t size) {
  uint8_t* resized = AllocateTextBuffer(size);
  if (resized == nullptr) return nullptr;
  if (buffer != nullptr) memcpy(resized, buffer, kept < size ? kept : size);
  free(buffer);
  return resized;
}

void FreeTextBuffer(uint8_t* buffer) { free(buffer); }
