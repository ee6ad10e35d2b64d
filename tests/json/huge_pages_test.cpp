#include "json/huge_pages.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tovi::json {
namespace {

TEST(HugePageRoom, RoundsLargeBuffersToWholeHugePages) {
  constexpr std::size_t hugePage = std::size_t{2} << 20;
  EXPECT_EQ(hugePageRoom(0), 0u);
  EXPECT_EQ(hugePageRoom(4096), 4096u);
  for (const std::size_t bytes : {hugePage / 2, hugePage - 64, hugePage, std::size_t{20023092}}) {
    const std::size_t room = hugePageRoom(bytes);
    EXPECT_GE(room, bytes) << bytes;
    EXPECT_LT(room - bytes, hugePage) << bytes;
    // With the allocator's few bytes it takes whole huge pages.
    EXPECT_EQ((room + 64) % hugePage, 0u) << bytes;
  }
}

}  // namespace
}  // namespace tovi::json
