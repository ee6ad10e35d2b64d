// brief submit: the Olvenar Brief's own submit driver, which reads a request file and waits
// only when asked.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "client/body.h"

namespace tovi::zlt {

// Declares the sixteen body flags of brief submit.
void addCalibrateSubmitFlags(cli::Command& cmd);
// Copies every brief body flag the user set into the body (over a request file's value), then
// the response language.
void overlayCalibrateFlags(const cli::Command& cmd, client::Body& body);
// The run handler of brief submit.
void runCalibrateSubmit(cli::Command& cmd, const std::vector<std::string>& args);

}  // namespace tovi::zlt
