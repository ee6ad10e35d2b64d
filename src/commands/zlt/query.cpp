#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addQueryCommands(cli::Command&) {}

}  // namespace tovi::zlt
