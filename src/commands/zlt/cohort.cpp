// The cohort group: the lattice of viable audience cohorts in a genre scope.
#include <memory>
#include <string>
#include <vector>

#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"
#include "errors/errors.h"
#include "types/zlt_types.h"

namespace tovi::zlt {
namespace {

void runCohortLattice(cli::Command& cmd, const std::vector<std::string>&) {
  client::Body body;
  setIntSlice(body, cmd, "target-tags", "target_tags");
  setStringSlice(body, cmd, "target-genres", "target_genres");
  setStr(body, cmd, "source");
  setStr(body, cmd, "model-tag", "model_tag");
  setStr(body, cmd, "data-quality", "data_quality");
  setStr(body, cmd, "language");
  setStr(body, cmd, "layer2-genre", "layer2_genre");
  setInt(body, cmd, "min-pool-n", "min_pool_n");
  setFloat(body, cmd, "max-pool-frac", "max_pool_frac");
  setBool(body, cmd, "include-pairwise", "include_pairwise");
  setInt(body, cmd, "max-cohorts", "max_cohorts");
  setStr(body, cmd, "client-token", "client_token");
  // Without a scope the lattice would span the whole pool.
  if (!cmd.changed("target-tags") && !cmd.changed("target-genres") && !cmd.changed("layer2-genre")) {
    throw errors::Error("at least one scope flag required: --target-tags, --target-genres, or --layer2-genre");
  }
  body.set("response_language", std::string_view(zltResponseLanguage(cmd)));
  zltPostT<types::ZLTCohortLatticeResponse>(cmd, "/cohort/lattice", body);
}

}  // namespace

void addCohortCommands(cli::Command& cohort) {
  auto lattice = std::make_unique<cli::Command>(
      "lattice", "Divergent map — enumerate viable audience cohorts",
      "Pure Doris aggregation, no LLM cost. Enumerate all viable cohorts in a genre scope. MCP: zlt_cohort_lattice");
  lattice->args = cli::noArgs();
  lattice->flags()
      .addIntList("target-tags", '\0', {}, "Target Steam tag IDs")
      .addTextList("target-genres", '\0', {}, "Target L2 genres")
      .addText("source", '\0', "", "Source platform")
      .addText("model-tag", '\0', "", "Model tag")
      .addText("data-quality", '\0', "", "Data quality (S/A/B/C)")
      .addText("language", '\0', "", "Primary language")
      .addText("layer2-genre", '\0', "", "Layer2 genre scope")
      .addInt("min-pool-n", '\0', 12, "Min cohort pool size")
      .addFloat("max-pool-frac", '\0', 0.85, "Max pool fraction (near-universal filtered out)")
      .addBool("include-pairwise", '\0', true, "Include pairwise driver conjunctions")
      .addInt("max-cohorts", '\0', 200, "Max cohorts returned")
      .addText("client-token", '\0', "", "Audit identifier");
  lattice->run = runCohortLattice;
  cohort.addCommand(std::move(lattice));
}

}  // namespace tovi::zlt
