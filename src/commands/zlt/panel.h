// What every panel command shares: the requests of its leaves under the panel prefix with the
// response language, their flags going out only when the user set them, the short names the
// leaves are declared with, and the parameter rows that several groups take.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "client/body.h"
#include "cliutil/context.h"
#include "cliutil/leaf.h"
#include "cliutil/leaf_names.h"
#include "cliutil/param.h"
#include "commands/zlt/task/panel_options.h"

namespace tovi::commands::zlt {

using namespace cliutil::leaf_names;

// Puts "response_language" into a body, unless the user left the flag alone and the body
// (from a request file) has one already: flag, then file, then "en".
void overlayResponseLanguage(client::Body& body, const task::PanelOptions& panel);

// GET or POST the panel prefix + path carrying the response language.
Request zltGet(const task::PanelOptions& panel, std::string_view path);
Request zltPost(const task::PanelOptions& panel, std::string_view path);

// Attaches a panel leaf: unlike the game-data leaves, a panel command checks its arguments and
// flags before it obtains a client.
template <class R>
cli::Command& addPanelLeaf(const cliutil::Context& context, cli::Command& group, LeafDecl decl,
                           cliutil::BuildRequest build) {
  decl.order = cliutil::ClientOrder::afterBuild;
  return addLeaf<R>(context, group, std::move(decl), std::move(build));
}

// The rows, each sent only when the user set its flag, as every panel parameter is.
template <std::size_t N>
constexpr std::array<Param, N> whenSet(std::array<Param, N> rows) {
  for (Param& row : rows) row.send = cliutil::Send::ifSet;
  return rows;
}
std::vector<Param> whenSet(std::initializer_list<Param> rows);

// --client-token, the audit identifier that the panel's commands send.
constexpr Param clientTokenParam() { return textParam("client-token", "client_token", "", "Audit identifier"); }

// The pool filters; ask and the profile search take them all, the cohort lattice some.
inline constexpr Param kSourceParam = textParam("source", "source", "", "Source platform").sent(cliutil::Send::ifSet);
inline constexpr Param kModelTagParam = textParam("model-tag", "model_tag", "", "Model tag").sent(cliutil::Send::ifSet);
inline constexpr Param kDataQualityParam =
    textParam("data-quality", "data_quality", "", "Data quality (S/A/B/C)").sent(cliutil::Send::ifSet);
inline constexpr Param kLanguageParam =
    textParam("language", "language", "", "Primary language").sent(cliutil::Send::ifSet);
inline auto poolFilters() {
  return whenSet(std::to_array<Param>({
      kSourceParam,
      kModelTagParam,
      kDataQualityParam,
      textParam("genre", "genre", "", "Genre filter"),
      kLanguageParam,
      textParam("layer2-genre", "layer2_genre", "", "Layer2 genre"),
      textParam("layer2-dim", "layer2_dim", "", "Layer2 dimension"),
  }));
}

// The body of a task whose parameter rows are its body (audit, mirror discovery): the rows the
// user set (on `rows`) and the response language; the text row `required` must not be empty
// ("--<required> is required").
client::Body paramTaskBody(const cli::Command& rows, const task::PanelOptions& panel, std::span<const Param> params,
                           const Param& required);

}  // namespace tovi::commands::zlt
