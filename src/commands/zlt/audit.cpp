#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addAuditCommands(cli::Command&) {}

}  // namespace tovi::zlt
