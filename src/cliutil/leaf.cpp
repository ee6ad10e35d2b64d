#include "cliutil/leaf.h"

#include <stdexcept>

namespace tovi::cliutil {
namespace {

Request buildWith(const detail::LeafRecipe& recipe, const cli::Command& command, const Args& args) {
  Request request = recipe.build(command, args);
  request.params(command, recipe.params);
  return request;
}

}  // namespace

Request leafRequest(const cli::Command& leaf, const Args& args) {
  const auto recipe = leaf.value<detail::LeafRecipe>();
  if (!recipe) throw std::logic_error(leaf.commandPath() + " is no leaf");
  return buildWith(*recipe, leaf, args);
}

namespace detail {

cli::Command& attachLeaf(cli::Command& group, LeafDecl decl, BuildRequest build,
                         std::function<void(const cli::Command&, const Request&, const client::Client&)> sendAndPrint) {
  auto leaf = std::make_unique<cli::Command>(std::move(decl.use), std::move(decl.shortHelp), std::move(decl.longHelp));
  leaf->args = std::move(decl.args);
  declareParams(*leaf, decl.params);
  auto recipe = std::make_shared<LeafRecipe>(LeafRecipe{std::move(build), std::move(decl.params)});
  leaf->setValue(recipe);
  const ClientOrder order = decl.order;
  leaf->run = [recipe, order, sendAndPrint = std::move(sendAndPrint)](cli::Command& command, const Args& args) {
    std::optional<client::Client> client;
    if (order == ClientOrder::beforeBuild) client.emplace(getClient(command));
    const Request request = buildWith(*recipe, command, args);
    if (!client) client.emplace(getClient(command));
    sendAndPrint(command, request, *client);
  };
  return group.addCommand(std::move(leaf));
}

}  // namespace detail
}  // namespace tovi::cliutil
