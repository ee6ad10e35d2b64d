#include "files/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/system_error.h"
#include "files/unique_fd.h"

namespace tovi::files {
namespace {

// "16 MiB", "64 KiB" or "100 bytes": the bound as a person would write it.
std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  if (bytes >= kKiB && bytes % kKiB == 0) return fmt::format("{} KiB", bytes / kKiB);
  return fmt::format("{} bytes", bytes);
}

[[noreturn]] void throwTooLarge(std::size_t maxSize) {
  throw errors::Error(fmt::format("larger than {}", sizeText(maxSize)));
}

// A folder fails as reading one does; what is neither a folder nor a regular file is refused
// unless it may be read as a stream.
void checkKind(int fd, const std::string& path, std::size_t maxSize, bool streamsAllowed) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw systemError("stat", path);
  if (S_ISDIR(info.st_mode)) throw SystemError(EISDIR, "read", path);
  if (S_ISREG(info.st_mode)) {
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize) throwTooLarge(maxSize);
  } else if (!streamsAllowed) {
    throw errors::Error("not a regular file");
  }
}

// The rest of the file; a file that grows beyond maxSize while it is read is refused too.
std::string readBounded(int fd, const std::string& path, std::size_t maxSize) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return content;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("read", path);
    }
    if (static_cast<std::size_t>(n) > maxSize - content.size()) throwTooLarge(maxSize);
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

UniqueFd openLocalFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO would wait for a writer; reads of a regular file never block anyway.
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

std::optional<std::string> readLocalFile(const std::string& path, std::size_t maxSize) {
  const UniqueFd fd = openLocalFile(path);
  if (!fd) {
    // Only a file that does not exist is missing: a file where a folder should be on the way is a
    // failure to read it.
    if (errno == ENOENT) return std::nullopt;
    throw systemError("open", path);
  }
  return readLocalFile(fd.get(), path, maxSize);
}

std::optional<std::string> readableLocalFile(const std::string& path, std::size_t maxSize) {
  try {
    return readLocalFile(path, maxSize);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string readLocalFile(int fd, const std::string& pathForErrors, std::size_t maxSize) {
  checkKind(fd, pathForErrors, maxSize, false);
  return readBounded(fd, pathForErrors, maxSize);
}

std::string readUserInput(const std::string& path, std::size_t maxSize) {
  // Blocking: a pipe's writer may start after us.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd) throw systemError("open", path);
  checkKind(fd.get(), path, maxSize, true);
  return readBounded(fd.get(), path, maxSize);
}

}  // namespace tovi::files
