#include "commands/update/update_install_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/files.h"
#include "files/system_error.h"
#include "files/unique_fd.h"
#include "platform/libarchive_loader.h"
#include "text/controls.h"

namespace tovi::commands::update {
namespace {

// The program's name in a release archive.
constexpr std::string_view kProgramName = "tovi-cli";

struct ArchiveFree {
  void operator()(archive* a) const { platform::libarchive().readFree(a); }
};

std::string archiveError(archive* a) {
  const char* text = platform::libarchive().errorString(a);
  return text != nullptr ? text : "unknown archive error";
}

// A member's failure, kept on its line: the member's name, and the path made of it, come from the
// archive.
[[noreturn]] void failMember(std::string_view text) {
  throw errors::Error(text::escapeControls(text, text::Newlines::escape));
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

// Writes the current member's content into a new file of the folder and returns its path.
std::string writeMember(archive* a, archive_entry* entry, const std::string& name, const std::string& folder) {
  const platform::LibArchive& la = platform::libarchive();
  const std::string base(files::nameOf(name));
  if (base.empty() || base == ".") failMember(fmt::format("extract {}: member has no file name", name));
  const std::string path = folder + "/" + base;
  // Exclusive and without following links: nothing planted in the folder can redirect the write.
  files::UniqueFd file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, la.entryPerm(entry) & 0755));
  if (!file) failMember(fmt::format("extract {}: {}", name, files::systemError("open", path).what()));

  char buffer[65536];
  for (;;) {
    const la_ssize_t n = la.readData(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) failMember(fmt::format("write {}: {}", name, archiveError(a)));
    if (!files::writeAll(file.get(), std::string_view(buffer, static_cast<std::size_t>(n)))) {
      failMember(fmt::format("write {}: {}", name, files::systemError("write", path).what()));
    }
  }
  static_cast<void>(::fchmod(file.get(), 0755));  // the program must run; a failure is no reason to stop
  if (::fsync(file.get()) != 0 || !file.close()) {
    failMember(fmt::format("write {}: {}", name, files::systemError("close", path).what()));
  }
  return path;
}

// A reader over the archive from its first byte; the archive must be gzip-compressed.
std::unique_ptr<archive, ArchiveFree> openArchive(int fd) {
  const platform::LibArchive& la = platform::libarchive();
  if (::lseek(fd, 0, SEEK_SET) != 0) throw files::systemError("seek", "archive");
  std::unique_ptr<archive, ArchiveFree> reader(la.readNew());
  if (!reader) throw errors::Error("gzip read: cannot start the decompressor");
  archive* a = reader.get();
  la.supportFilterGzip(a);
  la.supportFormatTar(a);
  if (la.openFd(a, fd, 65536) != ARCHIVE_OK) throw errors::Error("gzip read: " + archiveError(a));
  if (la.filterCode(a, 0) != ARCHIVE_FILTER_GZIP) throw errors::Error("gzip read: gzip: invalid header");
  return reader;
}

// The next member, or null at the end of the archive.
archive_entry* nextMember(archive* a) {
  archive_entry* entry = nullptr;
  const int rc = platform::libarchive().nextHeader(a, &entry);
  if (rc == ARCHIVE_EOF) return nullptr;
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) throw errors::Error("tar read: " + archiveError(a));
  return entry;
}

std::string memberName(archive_entry* entry) {
  const char* stored = platform::libarchive().entryPathname(entry);
  return stored != nullptr ? stored : "";
}

// Links, devices, FIFOs and folders are never created; a hard link arrives typed as a file.
bool isRegularFile(archive_entry* entry) {
  const platform::LibArchive& la = platform::libarchive();
  return la.entryFiletype(entry) == AE_IFREG && la.entryHardlink(entry) == nullptr;
}

// The first pass: the position of the program among the members.
std::size_t findProgram(int fd) {
  const auto reader = openArchive(fd);
  archive* a = reader.get();
  std::size_t regularFiles = 0;
  std::size_t lastRegular = 0;
  std::optional<std::size_t> named;
  for (std::size_t index = 0; archive_entry* entry = nextMember(a); ++index) {
    const std::string name = memberName(entry);
    if (leavesFolder(name)) {
      failMember(fmt::format("extract {}: member name is absolute or holds \"..\"", name));
    }
    if (isRegularFile(entry)) {
      ++regularFiles;
      lastRegular = index;
      if (!named && files::nameOf(name) == kProgramName) named = index;
    }
    if (platform::libarchive().dataSkip(a) != ARCHIVE_OK) throw errors::Error("tar read: " + archiveError(a));
  }
  if (named) return *named;
  if (regularFiles == 1) return lastRegular;
  if (regularFiles == 0) throw errors::Error("archive holds no regular file");
  throw errors::Error(fmt::format("archive holds no {} among its {} files", kProgramName, regularFiles));
}

}  // namespace

std::string extractTarGz(int archiveFd, const files::TempFolder& into) {
  const std::size_t program = findProgram(archiveFd);
  const auto reader = openArchive(archiveFd);
  archive* a = reader.get();
  for (std::size_t index = 0; archive_entry* entry = nextMember(a); ++index) {
    if (index == program) return writeMember(a, entry, memberName(entry), into.path());
    if (platform::libarchive().dataSkip(a) != ARCHIVE_OK) throw errors::Error("tar read: " + archiveError(a));
  }
  throw errors::Error("tar read: the archive changed while it was read");
}

}  // namespace tovi::commands::update
