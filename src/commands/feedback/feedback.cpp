/*
 * Builds the feedback command group, whose two subcommands post text to the service's feedback
 * path. submit takes its content from --content or a file, detects the account and version when
 * they are not given, posts once and prints the receipt. resend lists a folder's pending Markdown
 * files. For each file it then takes a lock, rereads the file, posts its body and rewrites it as
 * submitted, and at the end it prints how many were sent, failed and skipped. Each command's
 * options struct is bound to its flags in newFeedbackCommand and handed to its run function when
 * the command runs.
 */
#include "commands/feedback/feedback.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/body.h"
#include "client/typed.h"
#include "cliutil/client_factory.h"
#include "cliutil/context.h"
#include "cliutil/group.h"
#include "cliutil/handler.h"
#include "commands/feedback/feedback_detect.h"
#include "commands/feedback/feedback_file.h"
#include "commands/feedback/feedback_lock.h"
#include "commands/feedback/feedback_rewrite.h"
#include "errors/errors.h"
#include "files/local_file.h"
#include "json/bind.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::commands::feedback {
namespace {

using cliutil::GroupDecl;
using cliutil::newGroup;

using Args = std::vector<std::string>;

constexpr std::string_view kFeedbackPath = "/api/v1/zando/feedback";

// The service's receipt for one piece of feedback.
struct SubmitResponse {
  bool ok = false;
  std::string id;
  std::string timestamp;
  static constexpr char typeName[] = "commands.submitResponse";
  // The table from JSON key to member by which the binding fills the receipt; submit prints only
  // id from it.
  static constexpr auto fields =
      std::make_tuple(json::field("ok", &SubmitResponse::ok), json::field("id", &SubmitResponse::id),
                      json::field("timestamp", &SubmitResponse::timestamp));
};

constexpr GroupDecl kFeedbackGroup{"feedback", "Submit ZANDO feedback", "config",
                                   "Submit feedback to the ZANDO pipeline, or resend locally-stored feedback files."};

constexpr const char* kSubmitLongHelp =
    "Submit feedback about the output of a ZANDO skill.\n"
    "\n"
    "The account identity (git user name, operating-system user and host name) and the ZANDO\n"
    "version are detected locally unless given, and the feedback is posted to the service.\n"
    "Authentication is your tovi-cli API key, sent as a Bearer token, by which the service ties\n"
    "the submission to your user or team.\n"
    "\n"
    "Examples:\n"
    "  tovi-cli feedback submit --content \"The dravik output was too generic\"\n"
    "  tovi-cli feedback submit --version v0.5.0 --content \"Missing competitor analysis in /dravik output\"\n"
    "  tovi-cli feedback submit --file /tmp/my-feedback.md";

constexpr const char* kResendLongHelp =
    "Scan a folder (default .zando/feedback/) for feedback .md files whose front matter holds\n"
    "'remote: pending', post each to the service and flip each delivered one to 'submitted'.\n"
    "\n"
    "Meant for offline-first /brevo submissions that were saved locally but never delivered.";

// Builds a body with the three keys and returns the decoded receipt. Errors pass to the caller:
// submit wraps them, and resend reports them per file.
SubmitResponse postFeedback(const client::Client& client, const std::string& account, const std::string& version,
                            const std::string& content) {
  client::Body body;
  body.set("account", account);
  body.set("content", content);
  body.set("version", version);
  return client::post<SubmitResponse>(client, kFeedbackPath, body);
}

struct SubmitOptions {
  std::string content;
  std::string file;
  std::string version;
  std::string account;
};

struct ResendOptions {
  std::string dir;
  bool dryRun = false;
};

// --file wins over --content when both are given. The file read is capped at kMaxFeedbackSize, and
// a failed read is rethrown wrapped with the file name.
std::string submitContent(const SubmitOptions& options) {
  if (options.file.empty()) return options.content;
  try {
    return files::readUserInput(options.file, kMaxFeedbackSize);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("failed to read file {}", options.file));
  }
}

// The flag's value, or the detected one when it is empty.
std::string givenOr(const cliutil::Context& context, const std::string& value,
                    std::string (*detect)(const cliutil::Context&)) {
  // An explicitly empty flag counts as omitted: --version "" still detects the version.
  return value.empty() ? detect(context) : value;
}

void runFeedbackSubmit(const cliutil::Context& context, const SubmitOptions& options, const std::vector<std::string>&) {
  const client::Client client = cliutil::getClient(context);
  // Sent as written: only the check for blank content trims it.
  const std::string content = submitContent(options);
  // Content made only of white space, such as "  \n", is refused here, before detection and before
  // the post.
  if (text::trimSpace(content).empty()) throw errors::Error("feedback content is required; use --content or --file");
  const std::string account = givenOr(context, options.account, detectAccount);
  const std::string version = givenOr(context, options.version, detectVersion);

  SubmitResponse receipt;
  try {
    // Any failure of the post or of decoding the receipt comes out as "submit failed: ...".
    receipt = postFeedback(client, account, version, content);
  } catch (const std::exception&) {
    errors::rethrowWrapped("submit failed");
  }
  // The receipt and the detected texts come from outside: each stays on its line. The body
  // carried them as they are.
  *context.out << fmt::format("✓ Feedback submitted\n  ID:       {}\n  Account:  {}\n  Version:  {}\n",
                              text::escapeControls(receipt.id, text::Newlines::escape),
                              text::escapeControls(account, text::Newlines::escape),
                              text::escapeControls(version, text::Newlines::escape));
}

// What one resend run needs for each of its files.
struct Resender {
  std::ostream& out;
  const client::Client& client;
  std::string account;
  std::string version;
};

// Failed is never counted directly: the summary derives it from the other two.
enum class ResendOutcome { sent, failed, skipped };

// Sends one pending file and marks it submitted, holding its lock throughout; a file that
// another run is sending or has sent meanwhile is skipped.
ResendOutcome resendFile(const Resender& resender, const std::string& path) {
  std::ostream& out = resender.out;
  // The name comes from the folder: it stays on its line.
  const std::string shownPath = text::escapeControls(path, text::Newlines::escape);
  // Stays empty when another run holds the file's lock.
  std::optional<FeedbackFileLock> lock;
  std::string fileText;
  try {
    // tryLock throws when it cannot open or lock the file, and text() throws on a read error. Both
    // are reported as a read error and count as failed.
    lock = FeedbackFileLock::tryLock(path);
    if (lock) fileText = lock->text();
  } catch (const std::exception& e) {
    out << fmt::format("  ✗ {}: read error: {}\n", shownPath, text::escapeControls(e.what(), text::Newlines::escape));
    return ResendOutcome::failed;
  }
  if (!lock) {
    out << fmt::format("  - {}: skipped, another resend is sending it\n", shownPath);
    return ResendOutcome::skipped;
  }
  // Checked again under the lock: another resend may have sent the file and marked it submitted
  // between the listing and this lock.
  if (fileText.find(kPendingMarker) == std::string::npos) {
    out << fmt::format("  - {}: skipped, no longer pending\n", shownPath);
    return ResendOutcome::skipped;
  }
  std::string content = extractFeedbackContent(fileText);
  // Falls back to the whole file when nothing follows the front matter, for example when the
  // closing fence is the file's last line.
  if (content.empty()) content = fileText;
  try {
    postFeedback(resender.client, resender.account, resender.version, content);
  } catch (const std::exception& e) {
    out << fmt::format("  ✗ {}: send failed: {}\n", shownPath, text::escapeControls(e.what(), text::Newlines::escape));
    return ResendOutcome::failed;
  }
  // Sent, whatever happens to the file now; one that is not marked stays pending, so that the
  // next resend delivers it again.
  std::string notUpdated;
  try {
    // prepare gives nothing when the file at the path no longer holds the text that was sent.
    // commit returns false when an edit made during the send had to be put back. Both are shown as
    // changed while sent.
    auto rewrite = SubmittedRewrite::prepare(*lock, path, fileText);
    if (!rewrite || !rewrite->commit()) notUpdated = kChangedWhileSent;
  } catch (const std::exception& e) {
    notUpdated = text::escapeControls(e.what(), text::Newlines::escape);
  }
  if (notUpdated.empty()) {
    out << fmt::format("  ✓ {}\n", shownPath);
  } else {
    out << fmt::format("  ⚠ {}: sent but failed to update local file: {}\n", shownPath, notUpdated);
  }
  return ResendOutcome::sent;
}

// A missing folder is reported as nothing to resend and returns normally, like an empty one.
void runFeedbackResend(const cliutil::Context& context, const ResendOptions& options, const std::vector<std::string>&) {
  const client::Client client = cliutil::getClient(context);
  std::ostream& out = *context.out;
  const std::string& dir = options.dir;
  const auto pending = pendingFeedbackFiles(dir);
  if (!pending) {
    out << fmt::format("no feedback directory at {} — nothing to resend\n", dir);
    return;
  }
  if (pending->empty()) {
    out << fmt::format("No pending feedback files found in {}\n", dir);
    return;
  }
  out << fmt::format("Found {} pending file(s) in {}:\n", pending->size(), dir);
  // The list is printed before anything is sent, so a dry run shows exactly the files a real run
  // would try.
  for (const std::string& path : *pending) out << "  " << text::escapeControls(path, text::Newlines::escape) << "\n";
  if (options.dryRun) {
    out << "\nDry run — no files sent.\n";
    return;
  }

  // Detected once per run, only after the dry-run check, and shared by every file; resend has no
  // flags to override them.
  const Resender resender{out, client, detectAccount(context), detectVersion(context)};
  std::size_t sent = 0;
  std::size_t skipped = 0;
  for (const std::string& path : *pending) {
    const ResendOutcome outcome = resendFile(resender, path);
    // Each comparison adds 1 or 0.
    sent += outcome == ResendOutcome::sent;
    skipped += outcome == ResendOutcome::skipped;
  }
  // Failed sends are reported above and never change the exit status.
  const std::string skippedCount = skipped == 0 ? "" : fmt::format(", Skipped: {}", skipped);
  // Failed is the remainder: with 5 pending, 3 sent and 1 skipped this prints "Sent: 3, Failed: 1,
  // Skipped: 1". The skipped part is printed only when it is nonzero.
  out << fmt::format("\nSent: {}, Failed: {}{}\n", sent, pending->size() - sent - skipped, skippedCount);
}

}  // namespace

// runWithOptions owns each options struct and returns a reference to it, so the flag bindings
// below fill the same object the run function later receives.
std::unique_ptr<cli::Command> newFeedbackCommand(const cliutil::Context& context) {
  auto group = newGroup(kFeedbackGroup);

  auto submit = std::make_unique<cli::Command>("submit", "Submit feedback to the ZANDO pipeline", kSubmitLongHelp);
  SubmitOptions& submitOptions = cliutil::runWithOptions(*submit, context, runFeedbackSubmit);
  // Every flag defaults to empty, and empty means not given: submitContent, givenOr and the blank
  // check rely on that.
  submit->flags()
      .addText("content", '\0', "", "Feedback content (Markdown)")
      .bind(&submitOptions.content)
      .addText("file", '\0', "", "Read content from a file instead of --content")
      .bind(&submitOptions.file)
      .addText("version", '\0', "", "ZANDO version (auto-detected if omitted)")
      .bind(&submitOptions.version)
      .addText("account", '\0', "", "Account display name (auto-detected if omitted)")
      .bind(&submitOptions.account)
      .markTakesFile("file");
  group->addCommand(std::move(submit));

  auto resend = std::make_unique<cli::Command>(
      "resend", "Resend locally-stored feedback files with 'remote: pending' status", kResendLongHelp);
  ResendOptions& resendOptions = cliutil::runWithOptions(*resend, context, runFeedbackResend);
  // The default folder is relative to the working folder.
  resend->flags()
      .addText("dir", '\0', ".zando/feedback", "Directory containing feedback .md files")
      .bind(&resendOptions.dir)
      .addBool("dry-run", '\0', false, "List files without sending")
      .bind(&resendOptions.dryRun)
      .markTakesFolder("dir");
  group->addCommand(std::move(resend));
  return group;
}

}  // namespace tovi::commands::feedback
