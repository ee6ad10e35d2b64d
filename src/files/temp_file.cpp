#include "files/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <utility>

#include "files/exchange.h"
#include "files/files.h"
#include "files/live_temps.h"
#include "files/same_file.h"
#include "files/system_error.h"
#include "files/temp_name.h"
#include "files/temp_sweep.h"
#include "files/unique_fd.h"

namespace tovi::files {
namespace {

// Each retry needs a taken name or a sweep that removed the new entry before it was locked.
constexpr int kCreateAttempts = 100;

// The lock of the new temporary at path, open at fd; nullopt when a sweep took the entry away
// before the lock was ours. A failure to lock removes the entry before it is thrown.
std::optional<FileLock> lockFresh(UniqueFd fd, const std::string& path) {
  std::optional<FileLock> lock;
  try {
    lock.emplace(FileLock::acquire(std::move(fd), path));
  } catch (const std::exception&) {
    removeLiveTemp(path);
    throw;
  }
  if (namesOpenFile(path, lock->fd())) return lock;
  forgetLiveTemp(path);
  return std::nullopt;
}

}  // namespace

TempFile::TempFile(FileLock lock, std::string path, std::string target)
    : lock_(std::move(lock)), path_(std::move(path)), target_(std::move(target)) {}

TempFile TempFile::beside(const std::string& target, mode_t mode) {
  sweepAbandonedTempsOf(target);
  const std::string prefix = tempNamePrefix(target);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = prefix + tempRandomPart();
    UniqueFd fd;
    const bool made = makeLiveTemp(path, TempKind::file, [&] {
      fd = UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (fd) return true;
      if (errno == EEXIST) return false;
      throw systemError("open", path);
    });
    if (!made) continue;
    if (auto lock = lockFresh(std::move(fd), path)) return TempFile(std::move(*lock), std::move(path), target);
  }
  throw SystemError(EEXIST, "open", prefix + "*");
}

TempFile::TempFile(TempFile&& other) noexcept
    : lock_(std::exchange(other.lock_, std::nullopt)),
      path_(std::exchange(other.path_, {})),
      target_(std::move(other.target_)) {}

// Removed while still locked, so that no sweep meets it half gone.
TempFile::~TempFile() {
  if (!path_.empty()) removeLiveTemp(path_);
}

void TempFile::write(std::string_view bytes) {
  if (!writeAll(fd(), bytes)) throw systemError("write", path_);
}

void TempFile::commit() {
  if (::fsync(fd()) != 0) throw systemError("sync", path_);
  // Renamed while still locked, so that no sweep can take the temporary away before.
  moveLiveTemp(path_, [&] {
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw systemError("rename", target_);
    return true;
  });
  path_.clear();
  lock_.reset();
  // The new name's durability: the content is in place already, and some file systems cannot
  // sync a folder, so a failure here loses nothing the caller could act on.
  try {
    syncFolder(folderOf(target_));
  } catch (const std::exception&) {
  }
}

std::optional<std::string> TempFile::exchangeWithTarget() {
  // The content first: a name must never lead to a file whose text a crash could still lose.
  if (::fsync(fd()) != 0) throw systemError("sync", path_);
  if (!moveLiveTemp(path_, [&] { return exchangeNames(path_, target_); })) return std::nullopt;
  return std::exchange(path_, {});
}

void TempFile::movedIntoPlace() {
  forgetLiveTemp(path_);
  path_.clear();
  lock_.reset();
}

void replaceFile(const std::string& path, std::string_view content, mode_t mode, ModeRule rule) {
  TempFile temp = TempFile::beside(path, mode);  // created with the mode less the umask
  temp.write(content);
  if (rule == ModeRule::exact && ::fchmod(temp.fd(), mode) != 0) throw systemError("chmod", temp.path());
  temp.commit();
}

TempFolder::TempFolder(FileLock lock, std::string path) : lock_(std::move(lock)), path_(std::move(path)) {}

TempFolder TempFolder::inside(const std::string& parent, std::string_view name) {
  std::string inParent = parent;
  inParent += '/';
  inParent += name;
  const std::string prefix = tempNamePrefix(inParent);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = prefix + tempRandomPart();
    const bool made = makeLiveTemp(path, TempKind::folder, [&] {
      if (::mkdir(path.c_str(), 0700) == 0) return true;
      if (errno == EEXIST) return false;
      throw SystemError(errno, "mkdir", prefix + "*");
    });
    if (!made) continue;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
      if (errno == ENOENT) {  // a sweep took it before it was locked
        forgetLiveTemp(path);
        continue;
      }
      const SystemError failure = systemError("open", path);
      removeLiveTemp(path);
      throw failure;
    }
    if (auto lock = lockFresh(std::move(fd), path)) return TempFolder(std::move(*lock), std::move(path));
  }
  throw SystemError(EEXIST, "mkdir", prefix + "*");
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : lock_(std::move(other.lock_)), path_(std::exchange(other.path_, {})) {}

TempFolder::~TempFolder() {
  if (!path_.empty()) removeLiveTemp(path_);
}

}  // namespace tovi::files
