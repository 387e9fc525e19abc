#include "platform/memory.h"

#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

void AdviseLargePages(void* buffer, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // Whole pages only; a buffer smaller than a large page gains nothing.
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (buffer == nullptr || size < kLargePage) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(buffer);
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t end = (begin + size) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)buffer;
  (void)size;
#endif
}
