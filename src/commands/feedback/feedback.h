// The feedback command group: sending feedback on the Zando pipeline's outputs to the service,
// and delivering the feedback files the pipeline saved while it could not.
#pragma once

#include <memory>
#include <string_view>

#include "cli/command.h"
#include "cliutil/context.h"
#include "json/bind.h"

namespace tovi::commands {

// The service's receipt for one piece of feedback.
struct SubmitResponse {
  bool ok = false;
  std::string id;
  std::string timestamp;
  static constexpr char typeName[] = "commands.submitResponse";
  static constexpr auto fields =
      std::make_tuple(json::field("ok", &SubmitResponse::ok), json::field("id", &SubmitResponse::id),
                      json::field("timestamp", &SubmitResponse::timestamp));
};

std::unique_ptr<cli::Command> newFeedbackCommand(const cliutil::Context& context);

}  // namespace tovi::commands
