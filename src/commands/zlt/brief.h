// The brief group: the calibration brief and the mirror discovery, each a task with its result
// command.
#pragma once

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_kind.h"

namespace tovi::commands::zlt {

// The bodies of brief mirror and brief submit, with their checks.
client::Body mirrorBody(const task::TaskRun& run);
client::Body briefBody(const task::TaskRun& run);

// brief submit and result, tasks of briefTask, and mirror and mirror-result, tasks of mirrorTask.
void addBriefCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& brief,
                      const task::TaskKind& briefTask, const task::TaskKind& mirrorTask);

}  // namespace tovi::commands::zlt
