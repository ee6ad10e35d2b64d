// Feedback files saved by the pipeline while offline: Markdown files marked "remote: pending"
// until they are delivered.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::commands::feedback {

inline constexpr std::string_view kPendingMarker = "remote: pending";
// The most text read as one piece of feedback: a feedback file, or what `submit --file` names.
inline constexpr std::size_t kMaxFeedbackSize = std::size_t{16} << 20;

// The text after a leading front matter block (between two lines that hold only "---"), without
// white space at either end; the text unchanged when it opens no complete block.
std::string extractFeedbackContent(std::string_view text);

// The text with its first pending marker, wherever it stands, turned into the submitted one.
std::string markSubmitted(std::string_view text);

// The pending feedback files of the folder, in name order, as "<dir>/<name>": entries named
// "*.md" that files::readLocalFile reads (regular files after links, of at most
// kMaxFeedbackSize) and that hold the pending marker. nullopt when the folder does not exist;
// throws "cannot read directory <dir>: ..." otherwise.
std::optional<std::vector<std::string>> pendingFeedbackFiles(const std::string& dir);

}  // namespace tovi::commands::feedback
