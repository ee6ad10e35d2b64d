#include "files/kept_name.h"

#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "files/system_error.h"

namespace tovi::files {
namespace {

// Enough for every kept file a user would leave beside one file before looking at them.
constexpr int kKeptNames = 100;

}  // namespace

std::string linkKept(const std::string& path, const std::string& base) {
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::string kept = n == 1 ? base + ".kept" : fmt::format("{}.kept-{}", base, n);
    // A link, not a rename: it refuses a name that is taken.
    if (::link(path.c_str(), kept.c_str()) == 0) return kept;
    if (errno != EEXIST) throw systemError("link", path);
  }
  throw SystemError(EEXIST, "link", path);
}

}  // namespace tovi::files
