#include "commands/zlt/leaves.h"

namespace tovi::zlt {

void addTaxonomyCommands(cli::Command&) {}

}  // namespace tovi::zlt
