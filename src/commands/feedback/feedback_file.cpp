/*
 * Finds and reads the feedback files that were saved offline. pendingFeedbackFiles keeps a
 * folder's ".md" entries that can be read and hold the pending marker. extractFeedbackContent
 * strips a leading front matter block, and markSubmitted swaps the first pending marker for the
 * submitted one. A fence is recognised after trimming, so a line like " --- \r" counts as one.
 */
#include "commands/feedback/feedback_file.h"

#include <fmt/format.h>

#include "errors/errors.h"
#include "files/folder_names.h"
#include "files/local_file.h"
#include "text/utf8.h"

namespace tovi::commands::feedback {
namespace {

constexpr std::string_view kSubmittedMarker = "remote: submitted";
constexpr std::string_view kFrontMatterFence = "---";

bool isFence(std::string_view line) { return text::trimSpace(line) == kFrontMatterFence; }

// The entry names of the folder, in byte order; nullopt when it does not exist.
std::optional<std::vector<std::string>> folderEntries(const std::string& dir) {
  try {
    return files::folderNames(dir);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("cannot read directory {}", dir));
  }
}

// A FIFO, a device or a folder named "*.md" is no candidate, nor is a file that cannot be read.
bool isPending(const std::string& path) {
  const auto text = files::readableLocalFile(path, kMaxFeedbackSize);
  return text && text->find(kPendingMarker) != std::string::npos;
}

}  // namespace

std::string extractFeedbackContent(std::string_view text) {
  const std::size_t firstEnd = text.find('\n');
  // Text with no newline, or whose first line is not a fence, has no front matter and comes back
  // unchanged.
  if (firstEnd == std::string_view::npos || !isFence(text.substr(0, firstEnd))) return std::string(text);
  for (std::size_t start = firstEnd + 1;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (isFence(line)) {
      // A closing fence on the last line, with nothing after it, leaves an empty body.
      if (end == std::string_view::npos) return {};
      return std::string(text::trimSpace(text.substr(end + 1)));
    }
    // A block that is never closed is no front matter, so the whole text is returned.
    if (end == std::string_view::npos) return std::string(text);
    start = end + 1;
  }
}

std::string markSubmitted(std::string_view text) {
  std::string result(text);
  // Only the first occurrence changes, even when the marker text appears in the body before the
  // front matter's one.
  if (const std::size_t at = result.find(kPendingMarker); at != std::string::npos) {
    result.replace(at, kPendingMarker.size(), kSubmittedMarker);
  }
  return result;
}

std::optional<std::vector<std::string>> pendingFeedbackFiles(const std::string& dir) {
  auto names = folderEntries(dir);
  if (!names) return std::nullopt;
  std::vector<std::string> pending;
  for (const std::string& name : *names) {
    const std::string path = dir + "/" + name;
    // The name is checked first, so only ".md" entries are ever opened and read.
    if (name.ends_with(".md") && isPending(path)) pending.push_back(path);
  }
  return pending;
}

}  // namespace tovi::commands::feedback
