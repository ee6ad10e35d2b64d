#include "commands/feedback/feedback_detect.h"

#include <unistd.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "files/local_file.h"
#include "platform/run_program.h"
#include "text/utf8.h"

namespace tovi::commands::feedback {
namespace {

// Far beyond any version text; a larger file is no version file.
constexpr std::size_t kMaxVersionFileSize = std::size_t{64} << 10;

std::string envText(const cliutil::Context& context, std::string_view name) {
  return context.environment(name).value_or(std::string());
}

std::string hostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

// The version files in the order they are tried; the home folder's only when a home is known.
std::vector<std::string> versionFiles(const std::string& home) {
  std::vector<std::string> paths{"VERSION", ".zando/VERSION"};
  if (!home.empty()) paths.push_back(home + "/.zando/VERSION");
  return paths;
}

}  // namespace

std::string detectAccount(const cliutil::Context& context) {
  const std::string gitName = platform::runTrim("git", {"config", "user.name"});
  std::string user = envText(context, "USERNAME");
  if (user.empty()) user = envText(context, "USER");
  const std::string host = hostName();
  if (gitName.empty() && user.empty() && host.empty()) return "unknown";
  return gitName + ":" + user + "@" + host;
}

std::string detectVersion(const cliutil::Context& context) {
  for (const std::string& path : versionFiles(context.homeDir)) {
    // A file that cannot be read, a FIFO or a device among them, is no version.
    const std::optional<std::string> content = files::readableLocalFile(path, kMaxVersionFileSize);
    if (!content) continue;
    if (const std::string_view version = text::trimSpace(*content); !version.empty()) return std::string(version);
  }
  return "unknown";
}

}  // namespace tovi::commands::feedback
