// Declaring a game-data leaf command: its texts and argument check, and how it builds its one request.
//
//   addLeaf<types::AppDetail>(apps, {"get <appid>", "Get game details", "... Corresponding MCP: steam_app_get",
//                                    cli::exactArgs(1)},
//                             [](const cli::Command& cmd, const Args& args) {
//                               return Request::get(cmd, "/api/v1/apps/" + cliutil::pathArg("app id", args[0]));
//                             });
//
// The handler obtains the client first (so that a profile error comes before any complaint about
// flags or arguments; ClientOrder::afterBuild turns this round), then calls the builder, which
// reads the flags and runs the command's own checks, then sends the one request and prints the
// decoded record in the --output format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "client/body.h"
#include "client/client.h"
#include "client/typed.h"
#include "cliutil/client_factory.h"
#include "cliutil/path_arg.h"
#include "cliutil/print.h"

namespace tovi::commands {

using Args = std::vector<std::string>;

// One request under construction: GET with a query or POST with a JSON body. Flags become
// parameters by the game-data rules; which rule applies is the flag's own kind.
class Request {
 public:
  static Request get(const cli::Command& command, std::string path);
  static Request post(const cli::Command& command, std::string path);

  // A text or list flag, sent when its value is not empty (a text's default included).
  Request& ifNonEmpty(std::string_view flag, const std::string& key);
  // A number or switch, sent only when the user set it, whatever its value.
  Request& ifSet(std::string_view flag, const std::string& key);
  // Any flag, sent whatever its value, empty or default included.
  Request& always(std::string_view flag, const std::string& key);
  // A value of the handler's own making (an argument, parsed identifiers).
  Request& set(const std::string& key, std::string_view text);
  Request& set(const std::string& key, const std::vector<std::int64_t>& numbers);
  Request& set(const std::string& key, const std::vector<std::string>& texts);

  template <class R>
  R send(const client::Client& client) const {
    return post_ ? client::post<R>(client, path_, body_) : client::get<R>(client, path_, query_);
  }

 private:
  Request(const cli::Command& command, std::string path, bool post)
      : command_(&command), path_(std::move(path)), post_(post) {}
  const cli::Flag& flag(std::string_view name) const;
  // The flag's value as a parameter: text, number, switch or list, by its kind.
  void put(const cli::Flag& flag, const std::string& key);
  template <class T>
  void assign(const std::string& key, const T& value);

  const cli::Command* command_;
  std::string path_;
  bool post_;
  client::Query query_;
  client::Body body_;
};

// Reads the flags and arguments into the request and runs the command's own checks.
using BuildRequest = std::function<Request(const cli::Command&, const Args&)>;

// The declared texts and argument check of a leaf.
struct LeafDecl {
  std::string use;
  std::string shortHelp;
  std::string longHelp;
  cli::ArgsCheck args;
};

// When the handler obtains its client: as a rule before building the request; a leaf whose
// arguments must be refused before any profile is read builds first.
enum class ClientOrder { beforeBuild, afterBuild };

// Attaches a leaf to the group whose request decodes into R; returns it for its flags.
template <class R>
cli::Command& addLeaf(cli::Command& group, LeafDecl decl, BuildRequest build,
                      ClientOrder order = ClientOrder::beforeBuild) {
  auto leaf = std::make_unique<cli::Command>(std::move(decl.use), std::move(decl.shortHelp), std::move(decl.longHelp));
  leaf->args = std::move(decl.args);
  leaf->run = [build = std::move(build), order](cli::Command& command, const Args& args) {
    std::optional<client::Client> client;
    if (order == ClientOrder::beforeBuild) client.emplace(cliutil::getClient(command));
    const Request request = build(command, args);
    if (!client) client.emplace(cliutil::getClient(command));
    const R record = request.template send<R>(*client);
    cliutil::print(record, command);
  };
  return group.addCommand(std::move(leaf));
}

}  // namespace tovi::commands
