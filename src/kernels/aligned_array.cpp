#include "kernels/aligned_array.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace korvan {

void* allocate_zeroed_lines(std::size_t bytes) {
  constexpr std::size_t cache_line = 64;
  constexpr std::size_t huge_page = std::size_t{2} << 20;

  // A large matrix on small pages spends much of its time in page faults and address translation.
  const std::size_t alignment = bytes >= huge_page ? huge_page : cache_line;
  const std::size_t whole = (bytes / alignment + 1) * alignment;
  void* memory = std::aligned_alloc(alignment, whole);
  if (memory == nullptr) throw std::bad_alloc();
  if (alignment == huge_page) ::madvise(memory, whole, MADV_HUGEPAGE);
  return std::memset(memory, 0, bytes);
}

}  // namespace korvan
