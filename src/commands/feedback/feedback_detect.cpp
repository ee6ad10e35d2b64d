#include "commands/feedback/feedback_detect.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/run_program.h"
#include "files/files.h"
#include "text/utf8.h"

namespace tovi::commands {
namespace {

std::string envText(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string hostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

// The version files in the order they are tried; the home folder's only when a home is known.
std::vector<std::string> versionFiles() {
  std::vector<std::string> paths{"VERSION", ".zando/VERSION"};
  if (const std::string home = envText("HOME"); !home.empty()) paths.push_back(home + "/.zando/VERSION");
  return paths;
}

}  // namespace

std::string detectAccount() {
  const std::string gitName = platform::runTrim("git", {"config", "user.name"});
  std::string user = envText("USERNAME");
  if (user.empty()) user = envText("USER");
  const std::string host = hostName();
  if (gitName.empty() && user.empty() && host.empty()) return "unknown";
  return gitName + ":" + user + "@" + host;
}

std::string detectVersion() {
  for (const std::string& path : versionFiles()) {
    std::optional<std::string> content;
    try {
      content = files::readFileIfExists(path);
    } catch (const std::exception&) {
      continue;  // an unreadable file is no version
    }
    if (!content) continue;
    if (const std::string_view version = text::trimSpace(*content); !version.empty()) return std::string(version);
  }
  return "unknown";
}

}  // namespace tovi::commands
