// The cohort group: the lattice of viable audience cohorts in a genre scope.
#include "commands/zlt/cohort.h"

#include <array>

#include "cli/args.h"
#include "commands/zlt/panel.h"
#include "errors/errors.h"
#include "types/zlt_types.h"

namespace tovi::commands::zlt {
namespace {

// These three rows are named because the handler checks whether any of them was given.
constexpr Param kTargetTagsParam = intListParam("target-tags", "target_tags", "Target Steam tag IDs");
constexpr Param kTargetGenresParam = textListParam("target-genres", "target_genres", "Target L2 genres");
constexpr Param kLayer2GenreParam = textParam("layer2-genre", "layer2_genre", "", "Layer2 genre scope");

// The scope rows come first, then shared rows such as source and model tag, then the lattice
// limits and the client token.
auto latticeParams() {
  return whenSet(std::to_array<Param>({
      kTargetTagsParam,
      kTargetGenresParam,
      kSourceParam,
      kModelTagParam,
      kDataQualityParam,
      kLanguageParam,
      kLayer2GenreParam,
      intParam("min-pool-n", "min_pool_n", 12, "Min cohort pool size"),
      floatParam("max-pool-frac", "max_pool_frac", 0.85, "Max pool fraction (near-universal filtered out)"),
      boolParam("include-pairwise", "include_pairwise", true, "Include pairwise driver conjunctions"),
      intParam("max-cohorts", "max_cohorts", 200, "Max cohorts returned"),
      clientTokenParam(),
  }));
}

}  // namespace

void addCohortCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& cohort) {
  // Registers lattice as a leaf with no positional arguments, whose answer is typed as
  // ZLTCohortLatticeResponse.
  addPanelLeaf<types::ZLTCohortLatticeResponse>(
      context, cohort,
      {"lattice", "Divergent map — enumerate viable audience cohorts",
       "Pure Doris aggregation, no LLM cost. Enumerate all viable cohorts in a genre scope. MCP: zlt_cohort_lattice",
       cli::noArgs(), cliutil::joinParams({latticeParams()})},
      [&panel](const cli::Command& rows, const Args&) {
        // A row counts as given when its flag was changed on the command line, whatever its value.
        const auto given = [&](const Param& row) { return cliutil::rowFlag(rows, row).changed; };
        // Without a scope the lattice would span the whole pool.
        if (!given(kTargetTagsParam) && !given(kTargetGenresParam) && !given(kLayer2GenreParam)) {
          throw errors::Error("at least one scope flag required: --target-tags, --target-genres, or --layer2-genre");
        }
        // Posted only after the scope check passes.
        return zltPost(panel, "/cohort/lattice");
      });
}

}  // namespace tovi::commands::zlt
