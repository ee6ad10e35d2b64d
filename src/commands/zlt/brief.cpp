#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addBriefCommands(cli::Command&) {}

}  // namespace tovi::zlt
