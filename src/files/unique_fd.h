// The one owner of an open file descriptor: closed when its owner goes, on every path.
#pragma once

#include <utility>

namespace tovi::files {

// Move-only; -1 when it holds none (a failed open, or one moved away).
class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes fd over, a failed open's -1 included, so that errno can still be read.
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now, for a writer whose last failure may show only at the close: false with errno set.
  [[nodiscard]] bool close();

 private:
  int fd_ = -1;
};

}  // namespace tovi::files
