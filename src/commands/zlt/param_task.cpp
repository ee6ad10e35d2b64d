/*
 * Runs a panel task whose body is its parameter rows: it applies the set rows, checks the required
 * flag unless the run resumes, adds the response language, then submits and polls through
 * runAsyncZLTTask.
 */
#include "commands/zlt/param_task.h"

#include <fmt/format.h>

#include "commands/zlt/async.h"
#include "commands/zlt/panel.h"
#include "errors/errors.h"

namespace tovi::zlt {

void runParamTask(const cli::Command& cmd, std::span<const cliutil::Param> params, std::string_view required,
                  std::string_view path) {
  client::Body body;
  cliutil::applyParams(body, cmd, params);
  // A resumed run skips the check, so it may leave the required flag empty.
  if (cmd.getString(required).empty() && !mustResume(cmd)) {
    throw errors::Error(fmt::format("--{} is required", required));
  }
  // Overwrites any value a row put there, unlike overlayResponseLanguage.
  body.set("response_language", zltResponseLanguage(cmd));
  // The same path serves as both the submit path and the poll path.
  runAsyncZLTTask(cmd, path, path, body);
}

}  // namespace tovi::zlt
