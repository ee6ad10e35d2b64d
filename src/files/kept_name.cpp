#include "files/kept_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fmt/format.h>

#include "files/system_error.h"

namespace tovi::files {
namespace {

// Enough for every kept file a user would leave beside one file before looking at them.
constexpr int kKeptNames = 100;

// Gives the file at path the first free kept name by place, which refuses a name that is taken
// (false with EEXIST) and fails otherwise with errno set, reported as "<op> <path>: <reason>".
template <class Place>
std::string keepUnderFreeName(const std::string& path, const std::string& base, const char* op, Place place) {
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::string kept = n == 1 ? base + ".kept" : fmt::format("{}.kept-{}", base, n);
    if (place(kept)) return kept;
    if (errno != EEXIST) throw systemError(op, path);
  }
  throw SystemError(EEXIST, op, path);
}

}  // namespace

std::string linkKept(const std::string& path, const std::string& base) {
  return keepUnderFreeName(path, base, "link",
                           [&](const std::string& kept) { return ::link(path.c_str(), kept.c_str()) == 0; });
}

std::string moveKept(const std::string& path, const std::string& base) {
  return keepUnderFreeName(path, base, "rename", [&](const std::string& kept) {
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0;
  });
}

}  // namespace tovi::files
