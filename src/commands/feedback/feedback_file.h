// Feedback files saved by the pipeline while offline: Markdown files marked "remote: pending"
// until they are delivered.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::commands {

inline constexpr std::string_view kPendingMarker = "remote: pending";
inline constexpr std::string_view kSubmittedMarker = "remote: submitted";

// The text after a leading front matter block (between two lines that hold only "---"), without
// white space at either end; the text unchanged when it opens no complete block.
std::string extractFeedbackContent(std::string_view text);

// The text with its first pending marker, wherever it stands, turned into the submitted one.
std::string markSubmitted(std::string_view text);

// The pending feedback files of the folder, in name order, as "<dir>/<name>": entries named
// "*.md" that are regular files (after links) and readable and hold the pending marker.
// nullopt when the folder does not exist; throws "cannot read directory <dir>: ..." otherwise.
std::optional<std::vector<std::string>> pendingFeedbackFiles(const std::string& dir);

// Replaces the file's text through a temporary file in its own folder, so that an interruption
// never loses it, keeping its mode (0644 when it is gone) and writing a link's target.
void rewriteFeedbackFile(const std::string& path, std::string_view text);

}  // namespace tovi::commands
