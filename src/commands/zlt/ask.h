// The ask group: questions put to the panel's personas (submit, result, sample), and the
// wait that streams every player's feedback into a folder while the task runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/command.h"
#include "client/body.h"
#include "commands/zlt/task.h"

namespace tovi::zlt {

// The pool filters with --layer1-min, then the question and sampling flags of ask submit and sample.
void addAskSubmitFlags(cli::Command& cmd);

// Every ask flag the user set over the body (a request file's, or an empty one), with the
// response language; --question replaces the body's "questions", --layer1-min merges into its
// "layer1_min".
void overlayCLIFlags(client::Body& body, const cli::Command& cmd);

// The progress line of an ask wait (without "[ZLT_RUN] "); none for statuses it does not show.
std::optional<std::string> askProgressLine(const ProgressUpdate& update);

// Waits for the ask task with progress lines; with a fan-out folder, fetches each new player's
// feedback while waiting (unless noStream) and the missing ones after, then reports coverage.
// Every fetch task has ended before this returns or throws.
void pollAndFanout(const cliutil::Context& context, const cli::Command& cmd, std::int64_t taskID,
                   const std::string& fanoutDir, bool noStream, const std::string& out);

}  // namespace tovi::zlt
