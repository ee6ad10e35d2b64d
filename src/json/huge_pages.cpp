#include "json/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

// Linux 6.1; older C library headers lack it.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace tovi::json {

namespace {

constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t smallPage = 4096;
// The allocator's header and a string's terminator.
constexpr std::size_t allocatorSlack = 64;

}  // namespace

std::size_t hugePageRoom(std::size_t bytes) {
  // Below this a huge page would hold more memory than it saves faults.
  if (bytes < hugePage / 2) return bytes;
  return (bytes + allocatorSlack + hugePage - 1) / hugePage * hugePage - allocatorSlack;
}

void preferHugePages(const void* data, std::size_t size) {
  const auto first = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t last = first + size;
  // A huge page may reach before the buffer's first byte or past its last only within the
  // small page that holds it, which is mapped with the buffer.
  std::uintptr_t begin = first & ~(hugePage - 1);
  const bool startsInFirstSmallPage = first - begin < smallPage;
  if (!startsInFirstSmallPage) begin += hugePage;
  std::uintptr_t end = (last + hugePage - 1) & ~(hugePage - 1);
  if (end - last >= smallPage) end -= hugePage;
  if (end <= begin) return;
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  // The allocator has written its header into that first small page already, so no fault
  // would make the first huge page: it is made one now, while it holds nothing else.
  if (startsInFirstSmallPage) madvise(reinterpret_cast<void*>(begin), hugePage, MADV_COLLAPSE);
}

}  // namespace tovi::json
