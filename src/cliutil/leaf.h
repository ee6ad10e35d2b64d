// Declaring a leaf command that sends one request: its texts, argument check and parameter rows,
// how it builds its request, and what it prints.
//
//   addLeaf<types::AppDetail>(context, apps,
//                             {"get <appid>", "Get game details", "... Corresponding MCP: steam_app_get",
//                              cli::exactArgs(1)},
//                             [](const cli::Command&, const Args& args) {
//                               return Request::get("/api/v1/apps/" + pathArg("app id", args[0]));
//                             });
//
// The leaf's flags are its parameter rows, declared on it and applied to every request it
// builds, so no flag is declared without being sent. The handler obtains the client first (so
// that a profile error comes before any complaint about flags or arguments; ClientOrder::afterBuild
// turns this round), builds the request (the builder runs the command's own checks), sends it and
// prints the decoded record in the --output format.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "cli/command.h"
#include "cliutil/client_factory.h"
#include "cliutil/context.h"
#include "cliutil/handler.h"
#include "cliutil/param.h"
#include "cliutil/print.h"
#include "cliutil/request.h"

namespace tovi::cliutil {

// Gives the request's method and path, runs the command's own checks and adds the values of the
// handler's own making; the parameter rows are applied after it.
using BuildRequest = std::function<Request(const cli::Command&, const Args&)>;

// When the handler obtains its client: as a rule before building the request; a leaf whose
// arguments must be refused before any profile is read builds first.
enum class ClientOrder { beforeBuild, afterBuild };

struct LeafDecl {
  std::string use;
  std::string shortHelp;
  std::string longHelp;
  cli::ArgsCheck args;
  std::vector<Param> params = {};
  ClientOrder order = ClientOrder::beforeBuild;
};

// The answer printed as the service sent it (the value of a lone "data", else the whole answer).
struct RawAnswer {};

namespace detail {
cli::Command& attachLeaf(const Context& context, cli::Command& group, LeafDecl decl, BuildRequest build,
                         std::function<void(const Context&, const Request&, const client::Client&)> sendAndPrint);
}  // namespace detail

// Attaches a leaf whose answer decodes into R (or is printed raw for RawAnswer); returns it. The
// context must outlive the leaf.
template <class R>
cli::Command& addLeaf(const Context& context, cli::Command& group, LeafDecl decl, BuildRequest build) {
  return detail::attachLeaf(context, group, std::move(decl), std::move(build),
                            [](const Context& run, const Request& request, const client::Client& client) {
                              if constexpr (std::is_same_v<R, RawAnswer>)
                                printAnswer(request.sendRaw(client), run);
                              else
                                print(request.template send<R>(client), run);
                            });
}

}  // namespace tovi::cliutil
