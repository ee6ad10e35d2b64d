#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addSessionCommands(cli::Command&) {}

}  // namespace tovi::zlt
