#include "commands/feedback/feedback_rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "commands/feedback/feedback_file.h"
#include "errors/errors.h"
#include "files/exchange.h"
#include "files/files.h"
#include "files/kept_name.h"
#include "files/local_file.h"
#include "files/same_file.h"
#include "files/system_error.h"

namespace tovi::commands::feedback {
namespace {

// The text of the file at the name; nullopt when it cannot be read, so that a file that cannot be
// examined is never taken for one that may go.
std::optional<std::string> readableText(const std::string& name) {
  return files::readableLocalFile(name, kMaxFeedbackSize);
}

// The failure that left a file's text away from the path, with the name that keeps it.
errors::Error keptFailure(std::string_view cause, std::string_view what, const std::string& kept) {
  return errors::Error(fmt::format("{}; {} is kept in {}", cause, what, kept));
}

// Moves the file at a temporary's name, which a sweep would take, under a kept name beside the
// target; the temporary's name itself where no kept name can be given.
std::string keepFile(const std::string& at, const std::string& target) {
  try {
    return files::moveKept(at, target);
  } catch (const std::exception&) {
    return at;
  }
}

}  // namespace

SubmittedRewrite::SubmittedRewrite(const FeedbackFileLock& held, std::string target, std::string sentText,
                                   files::TempFile temp)
    : held_(held), target_(std::move(target)), sentText_(std::move(sentText)), temp_(std::move(temp)) {}

std::optional<SubmittedRewrite> SubmittedRewrite::prepare(const FeedbackFileLock& held, const std::string& path,
                                                          const std::string& sentText) {
  std::string target = files::followLinks(path);
  if (readableText(target) != sentText) return std::nullopt;
  const mode_t mode = held.mode();
  files::TempFile temp = files::TempFile::beside(target, mode);
  temp.write(markSubmitted(sentText));
  // Exactly the file's mode, whatever the umask.
  if (::fchmod(temp.fd(), mode) != 0) throw files::systemError("chmod", temp.path());
  return SubmittedRewrite(held, std::move(target), sentText, std::move(temp));
}

bool SubmittedRewrite::commit() {
  if (const auto displaced = temp_.exchangeWithTarget()) return settleExchanged(*displaced);
  return replaceByRename();
}

bool SubmittedRewrite::holdsSentText(const std::string& name) const { return readableText(name) == sentText_; }

// The new text stands at the target, and what stood there at the displaced name.
bool SubmittedRewrite::settleExchanged(const std::string& displaced) {
  if (holdsSentText(displaced)) {
    ::unlink(displaced.c_str());
    return true;
  }
  try {
    if (!files::exchangeNames(displaced, target_)) throw files::SystemError(EOPNOTSUPP, "exchange", displaced);
  } catch (const std::exception& e) {
    throw keptFailure(e.what(), "its text", keepFile(displaced, target_));
  }
  // A save by rename that took the new text's place before it went back came out instead.
  if (!files::namesOpenFile(displaced, temp_.fd()) || readableText(displaced) != markSubmitted(sentText_)) {
    throw keptFailure(kChangedWhileSent, "a later save", keepFile(displaced, target_));
  }
  ::unlink(displaced.c_str());
  return false;
}

bool SubmittedRewrite::replaceByRename() {
  // The rename takes the old file's only name, and with it what an edit put there if the file
  // cannot be read or written back afterwards: a second name keeps it meanwhile, where the file
  // system has hard links.
  std::optional<std::string> kept;
  try {
    kept = files::linkKept(target_, target_);
  } catch (const std::exception&) {
    // Without one, the rename goes ahead as it always has.
  }
  try {
    temp_.commit();
  } catch (const std::exception&) {
    if (kept) ::unlink(kept->c_str());  // the old file is still in place
    throw;
  }
  try {
    // What stood at the path when the new text took its place: the kept name holds it, whichever
    // file it was (a save by rename may have taken the held file's place before the link); the
    // held file where there is no kept name.
    const std::optional<std::string> keptText = kept ? files::readLocalFile(*kept, kMaxFeedbackSize) : std::nullopt;
    const std::string afterRename = keptText ? *keptText : held_.text();
    const bool unchanged = afterRename == sentText_;
    if (!unchanged) files::replaceFile(target_, afterRename, held_.mode());
    if (kept) ::unlink(kept->c_str());
    return unchanged;
  } catch (const std::exception& e) {
    if (!kept) throw;
    throw keptFailure(e.what(), "its text", *kept);
  }
}

}  // namespace tovi::commands::feedback
