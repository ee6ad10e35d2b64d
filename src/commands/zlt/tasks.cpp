// The tasks group: operations on the shared store of async tasks.
#include "client/envelope.h"
#include "cliutil/client_factory.h"
#include "cliutil/path_arg.h"
#include "cliutil/print.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"

namespace tovi::zlt {
namespace {

constexpr const char* kCancelLong =
    "Cooperatively cancel a running async task. MCP: zlt_task_cancel\n"
    "\n"
    "A pending task that has not started yet is cancelled at no cost. A running task\n"
    "receives a cancel signal and stops at its next checkpoint; model calls already in\n"
    "flight still complete and are still billed.";

void runTasksCancel(cli::Command& cmd, const std::vector<std::string>& args) {
  const std::string path = std::string(kPanelPrefix) + "/tasks/" + cliutil::pathArg("task_id", args[0]);
  const client::Client c = cliutil::getClientWithTimeout(cmd, cliutil::kDefaultTimeout);
  client::Query query{{"response_language", {zltResponseLanguage(cmd)}}};
  setQueryIf(query, cmd, "client-token", "client_token");
  const std::string answer = c.doRequest("DELETE", path, query, nullptr);
  cliutil::printResult(client::unwrapData(answer), cmd);
}

}  // namespace

void addTasksCommands(cli::Command& tasks) {
  auto cancel =
      std::make_unique<cli::Command>("cancel <task_id>", "Request cancellation of an async task", kCancelLong);
  cancel->args = cli::exactArgs(1);
  cancel->flags().addText("client-token", '\0', "", "Audit identifier");
  cancel->run = runTasksCancel;
  tasks.addCommand(std::move(cancel));
}

}  // namespace tovi::zlt
