// The ask group: questions put to the panel's personas (submit, result, sample), and the
// wait that streams every player's feedback into a folder while the task runs.
#pragma once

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
void overlayCLIFlags(client::Body& body, const cli::Command& rows, const PanelOptions& panel);

// The progress line of an ask wait (without "[ZLT_RUN] "); none for statuses it does not show.
std::optional<std::string> askProgressLine(const ProgressUpdate& update);

}  // namespace tovi::zlt
