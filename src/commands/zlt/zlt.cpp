/*
 * Builds the zlt command group from four parts: a persistent --response-language flag bound into
 * panel options, four help headings, the eight sub-groups in kSubGroups, and the leaf commands
 * that attachLeaves hangs on each sub-group. Every leaf is handed the same PanelOptions, so the
 * value parsed at group level is the one the leaves read. A persistentPreRun hook checks that
 * value before any leaf runs. The one-argument factory owns the options through a shared_ptr kept
 * in its hook, while the two-argument factory only borrows the caller's options by reference.
 */
#include "commands/zlt/zlt.h"

#include <fmt/format.h>

#include <array>

#include "cliutil/group.h"
#include "commands/zlt/ask.h"
#include "commands/zlt/audit.h"
#include "commands/zlt/brief.h"
#include "commands/zlt/cohort.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/query.h"
#include "commands/zlt/session.h"
#include "commands/zlt/task_kinds.h"
#include "commands/zlt/tasks.h"
#include "commands/zlt/taxonomy.h"
#include "errors/errors.h"

namespace tovi::commands::zlt {
namespace {

// Long help of the zlt group itself, passed as the fourth field of its group declaration.
constexpr const char* kZltLong =
    "ZLT (Zeltmoor) gives access to about 54,000 real gamer personas built from\n"
    "Paradox Forum, Steam Reviews and Steam Community data.\n"
    "\n"
    "Run 'tovi-cli zlt query stats' for the live pool size.";

// Long help of the brief sub-group, used by its kSubGroups entry in place of a literal.
constexpr const char* kBriefLong =
    "Olvenar Brief: a 7-step audience-product fit diagnostic (reference game cohort,\n"
    "true/false user split, mirror discovery, underserved jobs, market sizing,\n"
    "2×2 diagnostic, narrative brief).\n"
    "\n"
    "Submit returns a task_id immediately; the result is long-polled when done.\n"
    "\n"
    "This group replaces the former 'zlt calibrate' group, which is gone without an\n"
    "alias; callers must update.";

constexpr const char* kTaxonomyLong =
    "Maintain the local ZLT taxonomy cache. The server's taxonomy source is the truth.\n"
    "\n"
    "The per-query taxonomy endpoints (l1, l2, lookup, languages) were retired in favour\n"
    "of a static file bundle that skills read from the local cache directly.\n"
    "\n"
    "Subcommands:\n"
    "  zlt taxonomy version   version numbers for cache invalidation\n"
    "  zlt taxonomy sync      sync the three taxonomy JSON files to the local cache";

// In the order in which zlt attaches them.
constexpr std::array<cliutil::GroupDecl, 8> kSubGroups = {{
    {"query", "ZLT stats, profile detail/search, dimension stats", "zlt_data",
     "Query ZLT persona pool statistics, individual profiles, and dimension distributions."},
    {"ask", "Async focus group — submit questions to personas", "zlt_research",
     "Submit questions, long-poll for results, and preview sampling. Submit returns task_id immediately."},
    {"session", "Session list, detail, and player feedback", "zlt_session",
     "Query historical ZLT focus group sessions and individual player feedback."},
    {"audit", "GDD blind-spot audit", "zlt_research",
     "Analyze GDD for design blind spots, optionally auto-asking the top ones."},
    {"brief", "Olvenar Brief diagnostic — 7-step audience-product fit analysis", "zlt_research", kBriefLong},
    {"cohort", "Audience discovery — lattice", "zlt_audience",
     "Cohort lattice (divergent map) — pure Doris aggregation, no LLM cost."},
    {"taxonomy", "ZLT taxonomy — version + local cache sync", "zlt_data", kTaxonomyLong},
    {"tasks", "Manage async ZLT tasks (ask / audit / brief / brief mirror)", "zlt_session",
     "Operate on the shared async task store behind the ZLT submit→long-poll tools."},
}};

// Accepts exactly "zh" or "en" before any panel command builds a request.
void checkResponseLanguage(const task::PanelOptions& panel) {
  // The comparison is exact, so "EN" or "en-US" is refused, while the flag's default "en" passes.
  const std::string& language = panel.responseLanguage.value;
  if (language != "zh" && language != "en") {
    throw errors::Error(fmt::format("--response-language must be 'zh' or 'en', got: {}", language));
  }
}

// Each group file attaches its leaves to its group, in the panel's build order: ask, audit,
// brief, cohort, query, session (fanout last), tasks, taxonomy; a group of tasks is handed its
// kinds.
void attachLeaves(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& zlt) {
  // Each name looked up here must be one of the kSubGroups names, since the found command is
  // dereferenced as is; for that reason the sub-groups are added before this runs.
  addAskCommands(context, panel, *zlt.findCommand("ask"), kAskTask);
  addAuditCommands(context, panel, *zlt.findCommand("audit"), kAuditTask);
  addBriefCommands(context, panel, *zlt.findCommand("brief"), kBriefTask, kMirrorTask);
  addCohortCommands(context, panel, *zlt.findCommand("cohort"));
  addQueryCommands(context, panel, *zlt.findCommand("query"));
  addSessionCommands(context, panel, *zlt.findCommand("session"));
  // The session group gets leaves from two calls: its ordinary commands first, then the fanout
  // command.
  addSessionFanoutCommand(context, panel, *zlt.findCommand("session"));
  addTasksCommands(context, panel, *zlt.findCommand("tasks"));
  // Taxonomy leaves are not handed the panel options, but the group-wide language check still runs
  // before them.
  addTaxonomyCommands(context, *zlt.findCommand("taxonomy"));
}

}  // namespace

std::unique_ptr<cli::Command> newZltCommand(const cliutil::Context& context) {
  auto panel = std::make_shared<task::PanelOptions>();
  // The group built here binds its flag and hook to *panel by reference only; the hook set below
  // holds a copy of the shared_ptr, which keeps the options alive after this function returns.
  auto zlt = newZltCommand(context, *panel);
  // The same hook, which holds the options for as long as the group lives.
  zlt->persistentPreRun = [panel](cli::Command&, const std::vector<std::string>&) { checkResponseLanguage(*panel); };
  return zlt;
}

std::unique_ptr<cli::Command> newZltCommand(const cliutil::Context& context, task::PanelOptions& panel) {
  auto zlt = cliutil::newGroup({"zlt", "ZLT zeltmoor — gamer persona queries & audience discovery", "", kZltLong});
  // Captured by reference, so the caller's options must outlive the group; the one-argument
  // factory overwrites this hook.
  zlt->persistentPreRun = [&panel](cli::Command&, const std::vector<std::string>&) { checkResponseLanguage(panel); };
  // Persistent, so every sub-command accepts the flag; "en" applies when it is not given.
  zlt->persistentFlags()
      .addText("response-language", '\0', "en", "Response language: zh (简体中文) | en (English)")
      .bind(&panel.responseLanguage);
  // These four ids are the ones named in the third field of the kSubGroups entries, which places
  // each sub-group under its heading.
  zlt->addGroup({"zlt_data", "Data:"});
  zlt->addGroup({"zlt_research", "Research & Analysis:"});
  zlt->addGroup({"zlt_audience", "Audience Discovery:"});
  zlt->addGroup({"zlt_session", "Session:"});
  for (const cliutil::GroupDecl& sub : kSubGroups) zlt->addCommand(cliutil::newGroup(sub));
  attachLeaves(context, panel, *zlt);
  return zlt;
}

}  // namespace tovi::commands::zlt
