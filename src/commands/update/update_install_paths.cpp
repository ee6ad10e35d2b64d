/*
 * Works out which file update install replaces and checks its folder. installDest reads the
 * running program through /proc/self/exe and resolves it. Without --dir it returns that path. With
 * --dir it expands and absolutizes the folder, creates it with its parents, and joins the
 * program's base name. checkWritableDir proves the folder accepts new files by creating and then
 * removing a probe.
 */
#include "commands/update/update_install_paths.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "commands/update/update_install_errors.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/normal_path.h"
#include "files/system_error.h"
#include "files/unique_fd.h"

namespace tovi::commands::update {
namespace {

namespace fs = std::filesystem;

// The start of the probe file's name that proves the folder writable.
constexpr std::string_view kWriteProbePrefix = ".tovi-cli-write-probe-";

// Creates the folder and its missing parents with mode 0755, naming the part that failed.
void makeInstallDirs(const std::string& dir) {
  try {
    files::makeDirs(dir, 0755);
  } catch (const files::SystemError& e) {
    throwFileFailure(e, dir, fmt::format("cannot create --dir {}", dir));
  }
}

// The running program's path with every symbolic link resolved.
std::string currentBinary() {
  std::error_code ec;
  const fs::path running = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    throw errors::Error(fmt::format("cannot find current binary: {}",
                                    files::SystemError(ec.value(), "readlink", "/proc/self/exe").what()));
  }
  const fs::path resolved = fs::canonical(running, ec);
  if (ec) throw files::SystemError(ec.value(), "lstat", running.string());
  return resolved.string();
}

}  // namespace

std::string expandUser(const std::string& path, const std::string& home) {
  // rfind at position 0 is a prefix test, so "~" and "~/bin" match while "~bob/bin" stays an
  // ordinary relative path.
  if (path == "~" || path.rfind("~/", 0) == 0) {
    if (home.empty()) {
      throw errors::Error(fmt::format("cannot resolve ~ in {}: $HOME is not defined", path));
    }
    // substr skips "~/" (2 characters) or the lone "~" (1). With home /home/u, "~/bin" gives
    // /home/u/bin, and "~" gives /home/u/, whose trailing separator is then dropped.
    return files::withoutTrailingSeparators(
        files::normalPath((fs::path(home) / path.substr(path.size() > 1 ? 2 : 1)).string()));
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) throw files::SystemError(ec.value(), "getwd", path);
  return files::withoutTrailingSeparators(files::normalPath(absolute.string()));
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
  makeInstallDirs(folder);
  // The name comes from the resolved running file, so --dir ~/bin installs as ~/bin/<that name>
  // rather than under whatever link launched it.
  return (fs::path(folder) / std::string(files::nameOf(running))).string();
}

void checkWritableDir(const std::string& folder) {
  // mkstemp rewrites the trailing XXXXXX in probe's own buffer and creates the file exclusively,
  // so a name that is already taken is never reused.
  std::string probe = (fs::path(folder) / kWriteProbePrefix).string() + "XXXXXX";
  const files::UniqueFd fd(::mkstemp(probe.data()));
  if (!fd) {
    // The generated name is unknown when creation fails, so the error names the prefix followed by
    // *.
    throwFileFailure(errno, "open", (fs::path(folder) / kWriteProbePrefix).string() + "*", folder,
                     fmt::format("install directory {} is not usable", folder));
  }
  ::unlink(probe.c_str());
}

}  // namespace tovi::commands::update
