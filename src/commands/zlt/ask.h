// The ask group: questions put to the panel's personas (submit, result, sample), and the
// wait that streams every player's feedback into a folder while the task runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_kind.h"
#include "commands/zlt/task/task_wait.h"

namespace tovi::commands::zlt {

// What the ask kind of task plugs into the driver: its body with its checks, its progress lines,
// the flags that a re-attaching command repeats, and the per-player fan-out beside the wait.
client::Body askBody(const task::TaskRun& run);
task::ProgressCallback newAskProgressPrinter(const cliutil::Context& context);
std::string askReattachFlags(const task::TaskOptions& options);
std::unique_ptr<task::WaitCompanion> startAskFanout(const task::TaskRun& run, std::int64_t taskID);

// ask submit, result and sample; submit and result are tasks of the kind.
void addAskCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& ask,
                    const task::TaskKind& kind);

}  // namespace tovi::commands::zlt
