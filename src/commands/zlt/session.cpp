// The session group: recent sessions, one session in full, one player's feedback, and every
// player's feedback of a session fetched into a folder.
#include "commands/zlt/session.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cliutil/client_factory.h"
#include "cliutil/handler.h"
#include "cliutil/path_arg.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/task/fanout.h"
#include "errors/errors.h"
#include "json/bind.h"
#include "output/print.h"
#include "types/zlt_types.h"

namespace tovi::commands::zlt {
namespace {

// Help text for fanout; the braces in {cid}.json are literal, because the text is handed to the
// command without formatting.
constexpr const char* kSessionFanoutLong =
    "Fetch every player's full feedback of a historical session into --fanout-dir\n"
    "(one {cid}.json per player; existing non-trivial files are skipped), then write\n"
    "_fanout_report.json next to the folder, in the same format as the streaming\n"
    "fan-out of 'zlt ask submit --wait'.\n"
    "\n"
    "Exit codes: 0 = full coverage, 2 = ≥1 fan-out call failed.";

// The JSON object that fanout prints after its run; the fields tuple binds each member to its
// snake_case key for output::printJSON.
struct FanoutSummary {
  std::int64_t failCount = 0;
  std::optional<std::vector<std::int64_t>> failedCanonicalIDs;  // null when none failed
  std::string fanoutDir;
  std::int64_t ok = 0;
  std::int64_t sessionID = 0;
  std::int64_t total = 0;

  static constexpr char typeName[] = "zlt.fanoutSummary";
  static constexpr auto fields = std::make_tuple(
      json::field("fail_count", &FanoutSummary::failCount),
      json::field("failed_canonical_ids", &FanoutSummary::failedCanonicalIDs),
      json::field("fanout_dir", &FanoutSummary::fanoutDir), json::field("ok", &FanoutSummary::ok),
      json::field("session_id", &FanoutSummary::sessionID), json::field("total", &FanoutSummary::total));
};

// A decimal integer with an optional sign; other text reads as 0 and a number beyond the
// 64-bit range as the nearest limit, so that only the sign of an overflow decides.
std::int64_t lenientInt64(std::string_view text) {
  // The sign is noted before it is stripped, because the magnitude is parsed unsigned.
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Text with no leading digit, such as "", "-" or "abc", reads as 0.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return 0;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // Trailing text, as in "12x", makes the whole value 0 rather than 12.
  if (end != digits.data() + digits.size()) return 0;
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  // A magnitude beyond the unsigned 64-bit range clamps by sign: "-99999999999999999999" gives the
  // minimum.
  if (ec == std::errc::result_out_of_range) return negative ? min : max;
  // "-9223372036854775808" has a magnitude one above max, so it takes the min branch and gets its
  // exact value; smaller magnitudes are negated, e.g. "-5" → -5.
  if (negative) return magnitude > static_cast<std::uint64_t>(max) ? min : -static_cast<std::int64_t>(magnitude);
  // "9223372036854775808" clamps to max.
  return magnitude > static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(magnitude);
}

// Stricter than lenientInt64: a leading '+' is dropped, while '-' is left for from_chars, so "-3"
// parses and then fails id <= 0; "", "+", "12x" and out-of-range text also fail, and the message
// quotes the argument.
std::int64_t parseSessionID(const std::string& arg) {
  std::string_view digits(arg);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || id <= 0) {
    throw errors::Error("invalid session_id: " + arg);
  }
  return id;
}

// The fanout command's flags fill these fields; panel is set after registration.
struct SessionFanoutOptions {
  const task::PanelOptions* panel = nullptr;  // the zlt group's, for the response language
  std::string fanoutDir;
  std::int64_t maxWorkers = 0;
  std::string clientToken;
};

void runSessionFanout(const cliutil::Context& context, const SessionFanoutOptions& options,
                      const std::vector<std::string>& args) {
  // args[0] exists because of exactArgs(1); the id is parsed first, so a bad id is reported before
  // a missing --fanout-dir.
  const std::int64_t sessionID = parseSessionID(args[0]);
  const std::string& fanoutDir = options.fanoutDir;
  if (fanoutDir.empty()) throw errors::Error("--fanout-dir is required");
  // The client is obtained only after both checks, so bad input fails without connecting.
  const client::Client c = cliutil::getClientWithTimeout(context, cliutil::kDefaultTimeout);

  // The worker cap goes through fanoutWorkers; the token and the response language travel with
  // each player's fetch.
  const task::FanoutConfig config{sessionID, fanoutDir, task::fanoutWorkers(options.maxWorkers), options.clientToken,
                                  options.panel->language()};
  const task::FanoutOutcome outcome = task::sessionFanout(context, c, config);
  // The coverage line is written before the JSON summary.
  task::writeCoverageLine(context, outcome);

  FanoutSummary summary;
  // ok is derived from the counts, e.g. 40 players with 3 failures gives ok = 37.
  summary.failCount = static_cast<std::int64_t>(outcome.failed.size());
  // Set only when at least one fetch failed.
  if (!outcome.failed.empty()) summary.failedCanonicalIDs = outcome.failed;
  summary.fanoutDir = fanoutDir;
  summary.total = static_cast<std::int64_t>(outcome.all.size());
  summary.ok = summary.total - summary.failCount;
  summary.sessionID = sessionID;
  // Printed before failIfAnyFailed, so the summary appears even when the run then ends in failure.
  output::printJSON(summary, *context.out);
  task::failIfAnyFailed(outcome);
}

}  // namespace

// panel is captured by reference in every builder, so it must outlive the commands registered
// here.
void addSessionCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& session) {
  // The limit always goes out, unchecked: the service owns the range.
  addPanelLeaf<types::ZLTSessionList>(
      context, session,
      {"list",
       "List recent ZLT sessions",
       "List recent focus group sessions with summary info. MCP: zlt_sessions_list",
       cli::noArgs(),
       {intParam("limit", "limit", 20, "Max results (1-200)").sent(cliutil::Send::always)}},
      [&panel](const cli::Command&, const Args&) { return zltGet(panel, "/sessions"); });

  addPanelLeaf<types::ZLTSessionDetail>(
      context, session,
      {"detail <session_id>", "Get session full detail",
       "Get complete session report including report_json. MCP: zlt_session_detail", cli::exactArgs(1)},
      [&panel](const cli::Command&, const Args& args) {
        // Unlike feedback, the id is not checked as a number; it goes into the path through
        // pathArg.
        return zltGet(panel, "/sessions/" + pathArg("session_id", args[0]));
      });

  // --canonical-id is part of the path, not a parameter.
  auto canonicalID = std::make_shared<cli::Tracked<std::int64_t>>();
  // canonicalID is shared between the flag binding and the builder, which keeps it alive for both;
  // the flag is declared on the command this call returns.
  auto& feedback = addPanelLeaf<types::ZLTFeedbackResponse>(
      context, session,
      {"feedback <session_id>", "Get single player's full feedback",
       "Get complete answers/insight for one player in a session. Requires --canonical-id. MCP: zlt_ask_feedback",
       cli::exactArgs(1), whenSet({clientTokenParam()})},
      [&panel, canonicalID](const cli::Command&, const Args& args) {
        // Read leniently: "007" gives 7, while "abc" gives 0 and fails the next check, as any
        // non-positive result does.
        const std::int64_t sessionID = lenientInt64(args[0]);
        if (sessionID <= 0) throw errors::Error("invalid session_id: " + args[0]);
        // changed tells a given "--canonical-id 0" apart from an absent flag; the explicit 0
        // passes this check.
        if (!canonicalID->changed) {
          throw errors::Error(
              "--canonical-id is required (feedback is now the GET sub-resource /ask/{id}/feedback/{cid})");
        }
        // The id is formatted back from the parsed number, so "+12" becomes 12 in the path.
        return zltGet(panel, fmt::format("/ask/{}/feedback/{}", sessionID, canonicalID->value));
      });
  feedback.flags().addInt("canonical-id", '\0', 0, "Player canonical_id (required)").bind(canonicalID.get());
}

// Registered separately so that fanout is added after the other session leaves.
void addSessionFanoutCommand(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& session) {
  auto fanout = std::make_unique<cli::Command>("fanout <session_id>", "Batch-fetch per-player feedback for a session",
                                               kSessionFanoutLong);
  fanout->args = cli::exactArgs(1);
  // The returned options are filled by the flag bindings below and passed to runSessionFanout when
  // the command runs.
  SessionFanoutOptions& options = cliutil::runWithOptions(*fanout, context, runSessionFanout);
  // runSessionFanout dereferences this pointer, so panel must outlive the command.
  options.panel = &panel;
  fanout->flags()
      .addText("fanout-dir", '\0', "", "Per-player feedback output directory (required)")
      .bind(&options.fanoutDir)
      .addInt("max-workers", '\0', task::kDefaultFanoutWorkers, "Fan-out concurrency cap")
      .bind(&options.maxWorkers)
      .markTakesFolder("fanout-dir");
  // The token goes out with each player's fetch, not as a row of this command's own request.
  cliutil::declareParams(*fanout, std::array{clientTokenParam()});
  // The declared client-token flag is bound into options, so its value reaches FanoutConfig.
  fanout->flags().bind("client-token", &options.clientToken);
  // The session group takes ownership of the new command.
  session.addCommand(std::move(fanout));
}

}  // namespace tovi::commands::zlt
