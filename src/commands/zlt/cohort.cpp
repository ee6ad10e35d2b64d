#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addCohortCommands(cli::Command&) {}

}  // namespace tovi::zlt
