// The audit group: a game design document checked by the panel as a task (run, result).
#pragma once

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "commands/zlt/task/panel_options.h"
#include "commands/zlt/task/task_kind.h"

namespace tovi::commands::zlt {

// The body of audit run, with its checks.
client::Body auditBody(const task::TaskRun& run);

// audit run and result, tasks of the kind.
void addAuditCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& audit,
                      const task::TaskKind& kind);

}  // namespace tovi::commands::zlt
