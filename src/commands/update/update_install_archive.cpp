#include "commands/update/update_install_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "platform/libarchive_loader.h"
#include "commands/update/update_install_errors.h"
#include "errors/errors.h"

namespace tovi::commands {
namespace {

struct ArchiveFree {
  void operator()(archive* a) const { platform::libarchive().readFree(a); }
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the failure; false with errno set.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string archiveError(archive* a) {
  const char* text = platform::libarchive().errorString(a);
  return text != nullptr ? text : "unknown archive error";
}

// A name that is absolute or climbs out with "..": no element of it may ever be followed.
bool leavesFolder(std::string_view name) {
  if (name.empty() || name.front() == '/') return true;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return true;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return false;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the current member's content into a new file of the folder and returns its path.
std::string writeMember(archive* a, archive_entry* entry, const std::string& name, const std::string& folder) {
  const platform::LibArchive& la = platform::libarchive();
  const std::string base = std::filesystem::path(name).filename().string();
  if (base.empty() || base == ".") throw errors::Error(fmt::format("extract {}: member has no file name", name));
  const std::string path = folder + "/" + base;
  // Exclusive and without following links: nothing planted in the folder can redirect the write.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             la.entryPerm(entry) & 0755));
  if (file.get() < 0) throw errors::Error(fmt::format("extract {}: {}", name, osError(errno, "open", path).what()));

  char buffer[65536];
  for (;;) {
    const la_ssize_t n = la.readData(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) throw errors::Error(fmt::format("write {}: {}", name, archiveError(a)));
    if (!writeAll(file.get(), buffer, static_cast<std::size_t>(n))) {
      throw errors::Error(fmt::format("write {}: {}", name, osError(errno, "write", path).what()));
    }
  }
  static_cast<void>(::fchmod(file.get(), 0755));  // the program must run; a failure is no reason to stop
  if (::fsync(file.get()) != 0 || !file.close()) {
    throw errors::Error(fmt::format("write {}: {}", name, osError(errno, "close", path).what()));
  }
  return path;
}

}  // namespace

UnpackFolder::UnpackFolder(const std::string& parent) {
  std::string pattern = parent + "/.tovi-cli-unpack-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw osError(errno, "mkdir", parent + "/.tovi-cli-unpack-*");
  path_ = pattern;
}

UnpackFolder::~UnpackFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string extractTarGz(const std::string& archivePath, const UnpackFolder& into) {
  const platform::LibArchive& la = platform::libarchive();
  FileDescriptor source(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) throw osError(errno, "open", archivePath);
  std::unique_ptr<archive, ArchiveFree> reader(la.readNew());
  if (!reader) throw errors::Error("gzip read: cannot start the decompressor");
  archive* a = reader.get();
  la.supportFilterGzip(a);
  la.supportFormatTar(a);
  if (la.openFd(a, source.get(), 65536) != ARCHIVE_OK) throw errors::Error("gzip read: " + archiveError(a));
  if (la.filterCode(a, 0) != ARCHIVE_FILTER_GZIP) throw errors::Error("gzip read: gzip: invalid header");

  std::string program;
  for (;;) {
    archive_entry* entry = nullptr;
    const int rc = la.nextHeader(a, &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) throw errors::Error("tar read: " + archiveError(a));
    const char* stored = la.entryPathname(entry);
    const std::string name = stored != nullptr ? stored : "";
    if (leavesFolder(name)) {
      throw errors::Error(fmt::format("extract {}: member name is absolute or holds \"..\"", name));
    }
    // Links, devices, FIFOs and folders are never created; a hard link arrives typed as a file.
    const bool regular = la.entryFiletype(entry) == AE_IFREG && la.entryHardlink(entry) == nullptr;
    if (regular && program.empty()) {
      program = writeMember(a, entry, name, into.path());
    } else if (la.dataSkip(a) != ARCHIVE_OK) {
      throw errors::Error("tar read: " + archiveError(a));
    }
  }
  if (program.empty()) throw errors::Error("archive holds no regular file");
  return program;
}

}  // namespace tovi::commands
