// Large buffers of the reader and writer: fewer page faults through transparent huge pages.
#pragma once

#include <cstddef>

namespace tovi::json {

// The room to reserve for a buffer of at least `bytes`: a large one rounded up to whole huge
// pages less the allocator's few bytes, so that the allocator maps it on its own huge-page
// boundary and every page of it can be a huge one.
std::size_t hugePageRoom(std::size_t bytes);

// Asks the kernel to back the untouched buffer [data, data+size) with huge pages where it
// can, the partial huge pages at its ends too where they lie in the buffer's own first and
// last small pages; a hint only, ignored for small buffers and where unsupported.
void preferHugePages(const void* data, std::size_t size);

}  // namespace tovi::json
