/*
 * Builds a leaf command from its declaration. It declares the parameter rows as flags and installs
 * a run handler that obtains a client, builds the request, applies the rows and passes the request
 * and client to the caller's send-and-print step.
 */
#include "cliutil/leaf.h"

namespace tovi::cliutil::detail {

cli::Command& attachLeaf(const Context& context, cli::Command& group, LeafDecl decl, BuildRequest build,
                         std::function<void(const Context&, const Request&, const client::Client&)> sendAndPrint) {
  auto leaf = std::make_unique<cli::Command>(std::move(decl.use), std::move(decl.shortHelp), std::move(decl.longHelp));
  leaf->args = std::move(decl.args);
  declareParams(*leaf, decl.params);
  // The context is captured by reference, so it must outlive the command. The rows are moved into
  // the handler, so the declaration need not stay alive.
  leaf->run = [&context, build = std::move(build), params = std::move(decl.params), order = decl.order,
               sendAndPrint = std::move(sendAndPrint)](cli::Command& command, const Args& args) {
    std::optional<client::Client> client;
    // With beforeBuild, a profile error from getClient surfaces before the builder's argument
    // checks. With afterBuild, the builder's errors come first and the check below obtains the
    // client afterwards.
    if (order == ClientOrder::beforeBuild) client.emplace(getClient(context));
    Request request = build(command, args);
    request.params(command, params);
    if (!client) client.emplace(getClient(context));
    sendAndPrint(context, request, *client);
  };
  return group.addCommand(std::move(leaf));
}

}  // namespace tovi::cliutil::detail
