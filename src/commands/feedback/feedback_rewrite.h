// Marking a sent feedback file submitted without losing an edit made while it was sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/feedback/feedback_lock.h"
#include "files/temp_file.h"

namespace tovi::commands::feedback {

// Why a sent file was not marked: the send went through, and the edit made meanwhile is kept,
// so that the next resend delivers it.
inline constexpr std::string_view kChangedWhileSent = "changed while it was being sent";

// The sent file's text with its first pending marker turned, written beside the file (a link's
// target, so that the link stays) with the file's mode, ready to take its place.
class SubmittedRewrite {
 public:
  // nullopt when the file changed while it was being sent: the file the path leads to no longer
  // holds the sent text. A file saved over it by rename without a change is marked like the one
  // that was sent. Throws when the new text cannot be written.
  static std::optional<SubmittedRewrite> prepare(const FeedbackFileLock& held, const std::string& path,
                                                 const std::string& sentText);

  // Puts the new text in the file's place; false when an edit that landed meanwhile was put back
  // in place instead, still pending. Where the file system can exchange names, what stood at the
  // path is exchanged out, never replaced, and goes back unless it holds exactly the sent text,
  // so that a save by rename is kept as well as an edit in place. Elsewhere the new text is
  // renamed over the file, which is read once more through the held descriptor and put back
  // when it changed. What cannot be put back is kept under a name of its own (files::linkKept),
  // which the error thrown gives.
  bool commit();

 private:
  SubmittedRewrite(const FeedbackFileLock& held, std::string target, std::string sentText, files::TempFile temp);
  bool settleExchanged(const std::string& displaced);
  bool replaceByRename();
  // Whether the file the name leads to holds exactly the sent text: the file that was sent, or
  // one saved over it without a change.
  bool holdsSentText(const std::string& name) const;

  const FeedbackFileLock& held_;
  std::string target_;
  std::string sentText_;  // a copy: the caller's text may be a temporary
  files::TempFile temp_;
};

}  // namespace tovi::commands::feedback
