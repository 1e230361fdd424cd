#include "run/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>

namespace korvan {

void prefer_large_pages() {
  constexpr std::size_t large_page = std::size_t{2} << 20;
  constexpr int heap_size = 512 << 20;
  if (::mallopt(M_MMAP_MAX, 0) != 1 || ::mallopt(M_TRIM_THRESHOLD, 2 * heap_size) != 1) return;

  // This only stretches the heap's range of addresses. Memory is taken when it is first written.
  void* range = std::aligned_alloc(large_page, heap_size);
  if (range != nullptr) ::madvise(range, heap_size, MADV_HUGEPAGE);
  std::free(range);
}

}  // namespace korvan
