#include "commands/update/update_install_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "commands/update/update_install_errors.h"
#include "commands/update/update_install_temp.h"
#include "errors/errors.h"

namespace tovi::commands {
namespace {

namespace fs = std::filesystem;

// The cleaned form of a path, without a trailing "/" (the root excepted).
std::string cleanPath(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Creates the folder and its missing parents with mode 0755, naming the part that failed.
void makeDirs(const std::string& dir) {
  fs::path made;
  for (const fs::path& part : fs::path(dir)) {
    made /= part;
    if (::mkdir(made.c_str(), 0755) == 0) continue;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    throwFileFailure(err == EEXIST ? ENOTDIR : err, "mkdir", made.string(), dir,
                     fmt::format("cannot create --dir {}", dir));
  }
}

}  // namespace

std::string currentBinary() {
  std::error_code ec;
  const fs::path running = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    throw errors::Error(
        fmt::format("cannot find current binary: {}", osError(ec.value(), "readlink", "/proc/self/exe").what()));
  }
  const fs::path resolved = fs::canonical(running, ec);
  if (ec) throw osError(ec.value(), "lstat", running.string());
  return resolved.string();
}

std::string expandUser(const std::string& path, const std::string& home) {
  if (path == "~" || path.rfind("~/", 0) == 0) {
    if (home.empty()) {
      throw errors::Error(fmt::format("cannot resolve ~ in {}: $HOME is not defined", path));
    }
    return cleanPath(fs::path(home) / path.substr(path.size() > 1 ? 2 : 1));
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) throw osError(ec.value(), "getwd", path);
  return cleanPath(absolute);
}

std::string installDest(const std::string& dir, const std::string& home) {
  std::string running;
  try {
    running = currentBinary();
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot find current binary");
  }
  if (dir.empty()) return running;
  const std::string folder = expandUser(dir, home);
  makeDirs(folder);
  return (fs::path(folder) / fs::path(running).filename()).string();
}

void checkWritableDir(const std::string& folder) {
  std::string probe = (fs::path(folder) / kWriteProbePrefix).string() + "XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    throwFileFailure(errno, "open", (fs::path(folder) / kWriteProbePrefix).string() + "*", folder,
                     fmt::format("install directory {} is not usable", folder));
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

}  // namespace tovi::commands
