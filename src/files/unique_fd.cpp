/*
 * Closes the held descriptor when replaced or destroyed, and leaves -1 behind, so none is closed
 * twice.
 */
#include "files/unique_fd.h"

#include <unistd.h>

namespace tovi::files {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

bool UniqueFd::close() { return ::close(std::exchange(fd_, -1)) == 0; }

}  // namespace tovi::files
