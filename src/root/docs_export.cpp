#include "root/docs_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "errors/errors.h"

namespace tovi::root {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "auto_generated: true";

// "<op> <path>: <reason>", the reason taken from errno.
errors::Error systemError(std::string_view op, const std::string& path) {
  std::string reason = std::system_category().message(errno);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return errors::Error(fmt::format("{} {}: {}", op, path, reason));
}

// mkdir -p; folders it creates get mode 0755 (less the umask).
void createDirectories(const fs::path& dir) {
  std::error_code ignored;
  if (dir.empty() || fs::is_directory(dir, ignored)) return;
  createDirectories(dir.parent_path());
  if (::mkdir(dir.c_str(), 0755) == 0) return;
  if (errno == EEXIST && !fs::is_directory(dir, ignored)) errno = ENOTDIR;
  if (errno != EEXIST) throw systemError("mkdir", dir.string());
}

// Creates or truncates the file and writes content into it.
void writeFile(const std::string& path, const std::string& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw systemError("open", path);
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto failure = systemError("write", path);
      ::close(fd);
      throw failure;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw systemError("close", path);
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

std::string baseNameWithoutExtension(const std::string& fileName) { return fs::path(fileName).stem().string(); }

std::string docsFrontMatter(const std::string& fileName) {
  return fmt::format("---\ntitle: {}\n{}\n---\n\n", baseNameWithoutExtension(fileName), kMarker);
}

// Pages link to each other by sibling file name.
std::string docsLinkHandler(const std::string& fileName) { return baseNameWithoutExtension(fileName) + ".md"; }

// True when the marker is a line of the leading front matter (between the first
// line "---" and the next "---"), so that a page which only mentions it in its
// text is never taken for a generated one.
bool hasGeneratedMarker(std::string_view content) {
  bool opened = false;
  bool marked = false;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line == "---") {
      if (opened) return marked;
      opened = true;
    } else if (!opened) {
      return false;
    } else if (line == kMarker) {
      marked = true;
    }
  }
  return false;  // never closed: not a front matter
}

// Writes one page per documented command; returns the file names written.
std::set<std::string> generatePages(cli::Command& root, const fs::path& dir) {
  cli::addDefaultCommands(root);
  std::set<std::string> written;
  for (const cli::Command* command : cli::documentedCommands(root)) {
    const std::string fileName = cli::markdownFileName(*command);
    std::ostringstream page;
    page << docsFrontMatter(fileName);
    cli::writeMarkdownPage(*command, page, docsLinkHandler);
    writeFile((dir / fileName).string(), page.str());
    written.insert(fileName);
  }
  return written;
}

// The names of the entries directly in dir that end in ".md", in ascending order.
std::vector<std::string> markdownEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".md")) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A page goes only when this run did not write it, it is older than the run,
// and its front matter marks it as generated.
bool isStalePage(const std::string& path, std::time_t start) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (status.st_mtim.tv_sec >= start) return false;
  const auto content = readFile(path);
  return content && hasGeneratedMarker(*content);
}

// Deletes the stale generated pages; returns their base names.
std::vector<std::string> pruneStalePages(const fs::path& dir, std::time_t start,
                                         const std::set<std::string>& written) {
  std::vector<std::string> names;
  try {
    names = markdownEntries(dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to scan output directory");
  }
  std::vector<std::string> pruned;
  for (const std::string& name : names) {
    if (written.contains(name)) continue;
    const std::string path = (dir / name).lexically_normal().string();
    if (!isStalePage(path, start)) continue;
    if (::unlink(path.c_str()) != 0) {
      errors::throwWrapped(fmt::format("failed to prune stale doc {}", path),
                           std::make_exception_ptr(systemError("remove", path)));
    }
    pruned.push_back(name);
  }
  return pruned;
}

void runGenDocs(cli::Command& cmd, const std::vector<std::string>& args) {
  const std::string& given = args[0];
  const fs::path dir(given);
  try {
    createDirectories(dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to create output directory");
  }
  const std::time_t start = std::time(nullptr);
  std::set<std::string> written;
  try {
    written = generatePages(cmd.root(), dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to generate docs");
  }
  const std::vector<std::string> pruned = pruneStalePages(dir, start, written);

  cmd.out() << "Docs generated in " << given << "\n";
  if (!pruned.empty()) {
    cmd.out() << fmt::format("Pruned {} stale page(s): {}\n", pruned.size(), fmt::join(pruned, ", "));
  }
}

}  // namespace

std::unique_ptr<cli::Command> newGenDocsCommand() {
  auto cmd = std::make_unique<cli::Command>("gen-docs <output-dir>", "Generate Markdown command reference docs");
  cmd->hidden = true;
  cmd->run = runGenDocs;
  return cmd;
}

}  // namespace tovi::root
