#include "commands/update/update_install_temp.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "commands/update/update_install_errors.h"
#include "files/files.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDownloadPrefix = ".tovi-cli-download-";
constexpr std::string_view kUnpackPrefix = ".tovi-cli-unpack-";
// The characters and length of the random part, as mkstemp and mkdtemp make it.
constexpr std::string_view kRandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
constexpr int kNameAttempts = 100;

std::string randomPart() {
  // Should the kernel give no randomness, the exclusive creation still refuses a taken name.
  std::array<unsigned char, kRandomLength> bytes{};
  static_cast<void>(::getrandom(bytes.data(), bytes.size(), 0));
  std::string part;
  for (const unsigned char b : bytes) part += kRandomAlphabet[b % kRandomAlphabet.size()];
  return part;
}

// One of the names above: a known prefix and a random part, nothing a user would choose.
bool isLeftoverName(std::string_view name) {
  for (const std::string_view prefix : {kDownloadPrefix, kUnpackPrefix, kWriteProbePrefix}) {
    if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view random = name.substr(prefix.size());
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return kRandomAlphabet.find(c) != std::string_view::npos; });
  }
  return false;
}

}  // namespace

DownloadFile::DownloadFile(const std::string& folder) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = (fs::path(folder) / (std::string(kDownloadPrefix) + randomPart())).string();
    // Exclusive and without following links: a file planted under the name cannot receive the download.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    if (fd_ >= 0) {
      path_ = path;
      return;
    }
    if (errno != EEXIST) throwFileFailure(errno, "open", path, folder, "cannot create temp file");
  }
  throwFileFailure(EEXIST, "open", (fs::path(folder) / kDownloadPrefix).string() + "*", folder,
                   "cannot create temp file");
}

DownloadFile::~DownloadFile() {
  ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool DownloadFile::stillAtPath() const { return files::namesOpenFile(path_, fd_); }

UnpackFolder::UnpackFolder(const std::string& parent) {
  std::string pattern = parent + "/" + std::string(kUnpackPrefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw osError(errno, "mkdir", parent + "/" + std::string(kUnpackPrefix) + "*");
  path_ = pattern;
}

UnpackFolder::~UnpackFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void removeLeftovers(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isLeftoverName(it->path().filename().string())) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);  // never follows a link: a link itself is what goes
  }
}

}  // namespace tovi::commands
