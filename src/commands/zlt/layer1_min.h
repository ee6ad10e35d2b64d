// --layer1-min, the lower bounds of the Layer-1 motivation dimensions that profile search and ask
// both take.
#pragma once

#include <map>
#include <string>

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/param.h"

namespace tovi::commands::zlt {

// Lower bounds of the Layer-1 motivation dimensions, dimension → score in [1, 10].
using Layer1Min = std::map<std::string, double>;

// The entries of --layer1-min, a later one for a dimension winning; empty when the flag was not
// given.
Layer1Min collectLayer1Min(const cli::Command& cmd);
// Merges the minimums over the body's "layer1_min" object (the flag winning per dimension).
void applyLayer1Min(client::Body& body, const cli::Command& cmd);

// --layer1-min (dim=score entries, repeatable or comma-separated), sent through applyLayer1Min.
inline constexpr cliutil::Param kLayer1MinParam =
    cliutil::textListParam("layer1-min", "layer1_min",
                           "Layer-1 lower bounds as dim=score (1-10); repeatable or comma-separated, e.g. "
                           "--layer1-min narrative_appreciation=7,challenge_seeking=6")
        .sent(cliutil::Send::ifSet)
        .mappedBy(applyLayer1Min);

}  // namespace tovi::commands::zlt
