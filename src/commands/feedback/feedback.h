// The feedback command group: sending feedback on the Zando pipeline's outputs to the service,
// and delivering the feedback files the pipeline saved while it could not.
#pragma once

#include <memory>
#include <string_view>

#include "cli/command.h"
#include "cliutil/context.h"

namespace tovi::commands::feedback {

std::unique_ptr<cli::Command> newFeedbackCommand(const cliutil::Context& context);

}  // namespace tovi::commands::feedback
