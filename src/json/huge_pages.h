// Large buffers of the reader and writer: fewer page faults through transparent huge pages.
#pragma once

#include <cstddef>

namespace tovi::json {

// Asks the kernel to back the untouched buffer [data, data+size) with huge pages where it
// can; a hint only, ignored for small buffers and where unsupported.
void preferHugePages(const void* data, std::size_t size);

}  // namespace tovi::json
