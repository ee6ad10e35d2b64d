#include "commands/feedback/feedback_rewrite.h"

#include <sys/stat.h>

#include <utility>

#include "commands/feedback/feedback_file.h"
#include "files/files.h"
#include "files/system_error.h"

namespace tovi::commands {

SubmittedRewrite::SubmittedRewrite(const FeedbackFileLock& held, std::string target, std::string sentText,
                                   files::TempFile temp)
    : held_(held), target_(std::move(target)), sentText_(std::move(sentText)), temp_(std::move(temp)) {}

std::optional<SubmittedRewrite> SubmittedRewrite::prepare(const FeedbackFileLock& held, const std::string& path,
                                                          const std::string& sentText) {
  if (!held.isNamedBy(path) || held.text() != sentText) return std::nullopt;
  std::string target = files::followLinks(path);
  const mode_t mode = held.mode();
  files::TempFile temp = files::TempFile::beside(target, mode);
  temp.write(markSubmitted(sentText));
  // Exactly the file's mode, whatever the umask.
  if (::fchmod(temp.fd(), mode) != 0) throw files::systemError("chmod", temp.path());
  return SubmittedRewrite(held, std::move(target), sentText, std::move(temp));
}

bool SubmittedRewrite::commit() {
  temp_.commit();
  const std::string afterRename = held_.text();
  if (afterRename == sentText_) return true;
  files::replaceFile(target_, afterRename, held_.mode());
  return false;
}

}  // namespace tovi::commands
