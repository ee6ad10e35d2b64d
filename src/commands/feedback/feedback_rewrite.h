// Marking a sent feedback file submitted without losing an edit made while it was sent.
#pragma once

#include <optional>
#include <string>

#include "commands/feedback/feedback_lock.h"
#include "files/temp_file.h"

namespace tovi::commands {

// The sent file's text with its first pending marker turned, written beside the file (a link's
// target, so that the link stays) with the file's mode, ready to take its place.
class SubmittedRewrite {
 public:
  // nullopt when the file changed while it was being sent: the path leads to another file, or
  // the held one no longer holds the sent text. Throws when the new text cannot be written.
  static std::optional<SubmittedRewrite> prepare(const FeedbackFileLock& held, const std::string& path,
                                                 const std::string& sentText);

  // Renames the new text over the file. An edit may still land on the old file until the
  // rename, so it is read once more through the held descriptor afterwards; when it changed,
  // its text is put back in place, with the edit and still pending, and the result is false.
  bool commit();

 private:
  SubmittedRewrite(const FeedbackFileLock& held, std::string target, std::string sentText, files::TempFile temp);
  const FeedbackFileLock& held_;
  std::string target_;
  std::string sentText_;  // a copy: the caller's text may be a temporary
  files::TempFile temp_;
};

}  // namespace tovi::commands
