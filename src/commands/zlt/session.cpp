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
#include "errors/errors.h"
#include "types/zlt_types.h"

namespace tovi::zlt {
namespace {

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

}  // namespace

void addSessionCommands(cli::Command& session) {
  // The limit always goes out, unchecked: the service owns the range.
  addPanelLeaf<types::ZLTSessionList>(
      session,
      {"list", "List recent ZLT sessions", "List recent focus group sessions with summary info. MCP: zlt_sessions_list",
       cli::noArgs(), {intParam("limit", "limit", 20, "Max results (1-200)").sent(cliutil::Send::always)}},
      [](const cli::Command& cmd, const Args&) { return zltGet(cmd, "/sessions"); });

  addPanelLeaf<types::ZLTSessionDetail>(
      session,
      {"detail <session_id>", "Get session full detail",
       "Get complete session report including report_json. MCP: zlt_session_detail", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return zltGet(cmd, "/sessions/" + pathArg("session_id", args[0]));
      });

  // --canonical-id is part of the path, not a parameter.
  auto& feedback = addPanelLeaf<types::ZLTFeedbackResponse>(
      session,
      {"feedback <session_id>", "Get single player's full feedback",
       "Get complete answers/insight for one player in a session. Requires --canonical-id. MCP: zlt_ask_feedback",
       cli::exactArgs(1), whenSet({textParam("client-token", "client_token", "", "Audit identifier")})},
      [](const cli::Command& cmd, const Args& args) {
        const std::int64_t sessionID = lenientInt64(args[0]);
        if (sessionID <= 0) throw errors::Error("invalid session_id: " + args[0]);
        if (!cmd.changed("canonical-id")) {
          throw errors::Error(
              "--canonical-id is required (feedback is now the GET sub-resource /ask/{id}/feedback/{cid})");
        }
        return zltGet(cmd, fmt::format("/ask/{}/feedback/{}", sessionID, cmd.getInt("canonical-id")));
      });
  feedback.flags().addInt("canonical-id", '\0', 0, "Player canonical_id (required)");
}

}  // namespace tovi::zlt
