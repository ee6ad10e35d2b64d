// The panel's task kinds, one per submitting command: the one table, which names the groups'
// body builders and so stands beside them, not in the task engine; zlt.cpp hands each group its
// kinds, so that no group reads the table.
#pragma once

#include "commands/zlt/task/task_kind.h"

namespace tovi::commands::zlt {

extern const task::TaskKind kAuditTask;   // zlt audit run and result
extern const task::TaskKind kMirrorTask;  // zlt brief mirror and mirror-result
extern const task::TaskKind kBriefTask;   // zlt brief submit and result
extern const task::TaskKind kAskTask;     // zlt ask submit and result

}  // namespace tovi::commands::zlt
