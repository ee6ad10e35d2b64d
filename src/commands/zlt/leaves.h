// Where each panel group file attaches its leaves; newZltCommand calls these in order.
#pragma once

#include "cli/command.h"

namespace tovi::zlt {

// query stats, profile, search and dimensions.
void addQueryCommands(cli::Command& query);
// cohort lattice.
void addCohortCommands(cli::Command& cohort);
// taxonomy version, status and sync.
void addTaxonomyCommands(cli::Command& taxonomy);
// session list, get and feedback.
void addSessionCommands(cli::Command& session);
// audit submit and result.
void addAuditCommands(cli::Command& audit);
// brief submit, result and mirror.
void addBriefCommands(cli::Command& brief);
// ask submit, result and sample.
void addAskCommands(cli::Command& ask);
// session fanout, after the other session leaves.
void addSessionFanoutCommand(cli::Command& session);
// tasks cancel.
void addTasksCommands(cli::Command& tasks);

}  // namespace tovi::zlt
