// The session group: recent sessions, one session in full, and one player's feedback.
#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cliutil/path_arg.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"
#include "errors/errors.h"
#include "types/zlt_types.h"

namespace tovi::zlt {
namespace {

client::Query languageQuery(const cli::Command& cmd) { return {{"response_language", {zltResponseLanguage(cmd)}}}; }

// A decimal integer with an optional sign; other text reads as 0 and a number beyond the
// 64-bit range as the nearest limit, so that only the sign of an overflow decides.
std::int64_t lenientInt64(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (end != digits.data() + digits.size()) return 0;
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  if (ec == std::errc::result_out_of_range) return negative ? min : max;
  if (negative) return magnitude > static_cast<std::uint64_t>(max) ? min : -static_cast<std::int64_t>(magnitude);
  return magnitude > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(magnitude);
}

void runSessionList(cli::Command& cmd, const std::vector<std::string>&) {
  // The limit always goes out, unchecked: the service owns the range.
  client::Query query = languageQuery(cmd);
  query["limit"] = {std::to_string(cmd.getInt("limit"))};
  zltGetT<types::ZLTSessionList>(cmd, "/sessions", query);
}

void runSessionDetail(cli::Command& cmd, const std::vector<std::string>& args) {
  zltGetT<types::ZLTSessionDetail>(cmd, "/sessions/" + cliutil::pathArg("session_id", args[0]), languageQuery(cmd));
}

void runSessionFeedback(cli::Command& cmd, const std::vector<std::string>& args) {
  const std::int64_t sessionID = lenientInt64(args[0]);
  if (sessionID <= 0) throw errors::Error("invalid session_id: " + args[0]);
  if (!cmd.changed("canonical-id")) {
    throw errors::Error("--canonical-id is required (feedback is now the GET sub-resource /ask/{id}/feedback/{cid})");
  }
  client::Query query = languageQuery(cmd);
  setQueryIf(query, cmd, "client-token", "client_token");
  zltGetT<types::ZLTFeedbackResponse>(cmd, fmt::format("/ask/{}/feedback/{}", sessionID, cmd.getInt("canonical-id")),
                                      query);
}

}  // namespace

void addSessionCommands(cli::Command& session) {
  auto list = std::make_unique<cli::Command>("list", "List recent ZLT sessions",
                                             "List recent focus group sessions with summary info. MCP: zlt_sessions_list");
  list->args = cli::noArgs();
  list->flags().addInt("limit", '\0', 20, "Max results (1-200)");
  list->run = runSessionList;
  session.addCommand(std::move(list));

  auto detail =
      std::make_unique<cli::Command>("detail <session_id>", "Get session full detail",
                                     "Get complete session report including report_json. MCP: zlt_session_detail");
  detail->args = cli::exactArgs(1);
  detail->run = runSessionDetail;
  session.addCommand(std::move(detail));

  auto feedback = std::make_unique<cli::Command>(
      "feedback <session_id>", "Get single player's full feedback",
      "Get complete answers/insight for one player in a session. Requires --canonical-id. MCP: zlt_ask_feedback");
  feedback->args = cli::exactArgs(1);
  feedback->flags().addInt("canonical-id", '\0', 0, "Player canonical_id (required)");
  feedback->flags().addText("client-token", '\0', "", "Audit identifier");
  feedback->run = runSessionFeedback;
  session.addCommand(std::move(feedback));
}

}  // namespace tovi::zlt
