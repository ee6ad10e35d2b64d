#include "commands/docs/gen_docs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>

#include "cli/args.h"
#include "cli/default_commands.h"
#include "cli/markdown.h"
#include "cliutil/handler.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/folder_names.h"
#include "files/local_file.h"
#include "files/normal_path.h"
#include "files/system_error.h"
#include "files/temp_file.h"
#include "text/controls.h"

namespace tovi::commands::docs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "auto_generated: true";
// Far beyond any page the export writes; a larger file is none of its pages.
constexpr std::size_t kMaxPageSize = std::size_t{16} << 20;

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

// Writes one page per documented command, each renamed over whatever stands at its name (a FIFO
// is not waited on, a link not written through); returns the file names written.
std::set<std::string> generatePages(cli::Command& root, const fs::path& dir) {
  cli::addDefaultCommands(root);
  std::set<std::string> written;
  for (const cli::Command* command : cli::documentedCommands(root)) {
    const std::string fileName = cli::markdownFileName(*command);
    std::ostringstream page;
    page << docsFrontMatter(fileName);
    cli::writeMarkdownPage(*command, page, docsLinkHandler);
    files::replaceFile((dir / fileName).string(), page.str(), 0666, files::ModeRule::lessUmask);
    written.insert(fileName);
  }
  return written;
}

// The names of the entries directly in dir that end in ".md", in ascending order.
std::vector<std::string> markdownEntries(const fs::path& dir) {
  std::vector<std::string> names = files::folderNames(dir.string()).value_or(std::vector<std::string>{});
  std::erase_if(names, [](const std::string& name) { return !name.ends_with(".md"); });
  return names;
}

// A page goes only when this run did not write it, it is older than the run,
// and its front matter marks it as generated.
bool isStalePage(const std::string& path, std::time_t start) {
  const files::UniqueFd fd = files::openLocalFile(path);
  if (!fd) return false;
  struct stat status {};
  bool stale = false;
  try {
    // The age and the text of one and the same file.
    stale = ::fstat(fd.get(), &status) == 0 && status.st_mtim.tv_sec < start &&
            hasGeneratedMarker(files::readLocalFile(fd.get(), path, kMaxPageSize));
  } catch (const std::exception&) {
    // An unreadable page, or what is no page (a FIFO, a device, a huge file), is left alone.
  }
  return stale;
}

// Deletes the stale generated pages; returns their base names.
std::vector<std::string> pruneStalePages(const fs::path& dir, std::time_t start, const std::set<std::string>& written) {
  std::vector<std::string> names;
  try {
    names = markdownEntries(dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to scan output directory");
  }
  std::vector<std::string> pruned;
  for (const std::string& name : names) {
    if (written.contains(name)) continue;
    const std::string path = files::normalPath((dir / name).string());
    if (!isStalePage(path, start)) continue;
    if (::unlink(path.c_str()) != 0) {
      const int reason = errno;
      // A found name, kept on the error's line.
      const std::string shown = text::escapeControls(path, text::Newlines::escape);
      errors::throwWrapped(fmt::format("failed to prune stale doc {}", shown),
                           std::make_exception_ptr(files::SystemError(reason, "remove", shown)));
    }
    pruned.push_back(name);
  }
  return pruned;
}

struct GenDocsOptions {
  cli::Command* command = nullptr;  // gen-docs itself: its root is the tree it documents
};

// The names as the folder holds them, each kept on its line.
std::string shownNames(const std::vector<std::string>& names) {
  std::string shown;
  for (const std::string& name : names) {
    if (!shown.empty()) shown += ", ";
    text::appendControlsEscaped(shown, name, text::Newlines::escape);
  }
  return shown;
}

void runGenDocs(const cliutil::Context& context, const GenDocsOptions& options, const cliutil::Args& args) {
  const std::string& given = args[0];
  const fs::path dir(given);
  try {
    files::makeDirs(dir.string(), 0755);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to create output directory");
  }
  const std::time_t start = std::time(nullptr);
  std::set<std::string> written;
  try {
    written = generatePages(options.command->root(), dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to generate docs");
  }
  const std::vector<std::string> pruned = pruneStalePages(dir, start, written);

  std::ostream& out = *context.out;
  out << "Docs generated in " << given << "\n";
  if (!pruned.empty()) out << fmt::format("Pruned {} stale page(s): {}\n", pruned.size(), shownNames(pruned));
}

}  // namespace

std::unique_ptr<cli::Command> newGenDocsCommand(const cliutil::Context& context) {
  auto cmd = std::make_unique<cli::Command>("gen-docs <output-dir>", "Generate Markdown command reference docs");
  cmd->hidden = true;
  cmd->args = cli::exactArgs(1);
  cliutil::runWithOptions(*cmd, context, runGenDocs).command = cmd.get();
  return cmd;
}

}  // namespace tovi::commands::docs
