// The one owner of a descriptor: closed when it goes, handed on by a move.
#include "files/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <utility>

namespace tovi::files {
namespace {

bool isOpen(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0;
}

UniqueFd openNull() { return UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

TEST(UniqueFdTest, ClosesWhenItGoesAndMovesOwnership) {
  int fd = -1;
  {
    UniqueFd first = openNull();
    fd = first.get();
    ASSERT_TRUE(first);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);  // a moved-from owner holds none
    EXPECT_EQ(second.get(), fd);
    EXPECT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFdTest, AnAssignmentClosesWhatItHeld) {
  UniqueFd held = openNull();
  const int old = held.get();
  UniqueFd next = openNull();
  const int kept = next.get();
  held = std::move(next);
  EXPECT_FALSE(isOpen(old));
  EXPECT_EQ(held.get(), kept);
  EXPECT_TRUE(isOpen(kept));
}

TEST(UniqueFdTest, ACloseReportsItsOutcome) {
  UniqueFd fd = openNull();
  const int number = fd.get();
  EXPECT_TRUE(fd.close());
  EXPECT_FALSE(fd);
  EXPECT_FALSE(isOpen(number));
  EXPECT_FALSE(UniqueFd().close());
}

}  // namespace
}  // namespace tovi::files
