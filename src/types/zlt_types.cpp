/*
 * Builds the table views of the research panel's session, feedback, sampling, cohort and taxonomy
 * answers with keyValueTable and listTable. dashIfEmpty picks between fields that may arrive under
 * either of two names, and profilesUsed and reportJSON are parsed or measured here, not printed.
 */
#include "types/zlt_types.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "json/reader.h"
#include "types/cells.h"

namespace tovi::types {

// Returns the first non-empty text, so {taskType, queryType} prefers taskType; with none, or an
// empty list, it gives "-".
std::string dashIfEmpty(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (!text.empty()) return std::string(text);
  }
  return "-";
}

output::TableData ZLTSessionList::tableRows() const {
  // A static empty vector gives listTable something to reference when sessions is null, so a null
  // list and an empty one render the same way.
  static const std::vector<ZLTSessionItem> none;
  return listTable({"id", "created", "type", "status", "n", "model_tag", "question"}, sessions ? *sessions : none,
                   [](const ZLTSessionItem& s) {
                     // The design question is cut by truncateCell to 60 here and to 200 in the
                     // detail view.
                     return std::vector<std::string>{std::to_string(s.sessionID),
                                                     fmtDateStr(s.createdAt),
                                                     dashIfEmpty({s.taskType, s.queryType}),
                                                     s.status,
                                                     std::to_string(s.sampleSize),
                                                     s.modelTag,
                                                     truncateCell(s.designQuestion, 60)};
                   });
}

namespace {

// The ids of profilesUsed; none when it is absent, null or no list of integers.
std::optional<std::vector<std::int64_t>> profilesUsedIDs(const json::Raw& profilesUsed) {
  if (profilesUsed.empty()) return std::nullopt;
  try {
    json::Document doc = json::parse(profilesUsed.text);
    // Some sessions carry the list as a quoted string.
    if (doc.root().isString()) doc = json::parse(std::string(doc.root().asString()));
    // After the second parse undoes any quoting, e.g. the string "[1,2]" becomes the list [1,2], a
    // literal null, direct or quoted, counts as no list.
    if (doc.root().isNull()) return std::nullopt;
    return json::decode<std::vector<std::int64_t>>(doc.root());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

output::TableData ZLTSessionDetail::tableRows() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"session_id", std::to_string(sessionID)},
      {"created_at", fmtDateStr(createdAt)},
      {"task_type", dashIfEmpty({taskType, queryType})},
      {"status", dashIfEmpty({status, taskStatus})},
  };
  // A list shows its length, e.g. [4,9,12] shows 3; absent or a literal null shows a dash;
  // anything else that yields no list, including a quoted null, shows "(unparseable)".
  if (auto ids = profilesUsedIDs(profilesUsed)) {
    rows.emplace_back("profiles_used", std::to_string(ids->size()));
  } else if (profilesUsed.empty() || profilesUsed.text == "null") {
    rows.emplace_back("profiles_used", "—");
  } else {
    rows.emplace_back("profiles_used", "(unparseable)");
  }
  auto addIfSet = [&rows](const char* label, const std::string& value) {
    if (!value.empty()) rows.emplace_back(label, value);
  };
  // Zero or negative sample sizes are left out, as addIfSet leaves out empty texts.
  if (sampleSize > 0) rows.emplace_back("sample_size", std::to_string(sampleSize));
  addIfSet("model_tag", modelTag);
  addIfSet("validity_level", validityLevel);
  addIfSet("variant", variant);
  if (!designQuestion.empty()) rows.emplace_back("design_question", truncateCell(designQuestion, 200));
  addIfSet("error_msg", errorMsg);
  // The report is only sized in bytes here; a literal null counts as absent.
  if (reportJSON.empty() || reportJSON.text == "null") {
    rows.emplace_back("report_json", "-");
  } else {
    rows.emplace_back("report_json", fmt::format("{} bytes — use -o json to read it", reportJSON.text.size()));
  }
  return keyValueTable(std::move(rows));
}

output::TableData ZLTFeedbackResponse::tableRows() const {
  return keyValueTable({{"display_name", displayName}, {"source", sourcePlatform}});
}

output::TableData ZLTOptimalSampleResponse::tableRows() const {
  std::string tags = "—";
  // Tags join with commas and no blanks; a null or empty list keeps the em dash.
  if (gddTagsIdentified && !gddTagsIdentified->empty()) tags = fmt::format("{}", fmt::join(*gddTagsIdentified, ","));
  return keyValueTable({
      {"sampling_mode", samplingMode},
      {"pool_size", std::to_string(poolSize)},
      {"optimal_size", std::to_string(optimalSize)},
      {"stop_reason", stopReason},
      {"richness", fmt::format("{:.4f}", richnessFinal)},
      {"coverage", fmt::format("{:.4f}", coverageFinal)},
      {"gdd_tags_identified", tags},
  });
}

output::TableData ZLTCohortLatticeResponse::tableRows() const {
  static const std::vector<ZLTCohortEntry> none;
  output::TableData table =
      listTable({"label", "generator", "n", "%", "distinct"}, cohorts ? *cohorts : none, [](const ZLTCohortEntry& c) {
        // poolFrac is a fraction, so 0.125 shows as "12.5%"; a missing distinctiveness shows "-".
        return std::vector<std::string>{c.label, c.generator, std::to_string(c.poolN),
                                        fmt::format("{:.1f}%", c.poolFrac * 100),
                                        c.distinctiveness ? fmt::format("{:.2f}", *c.distinctiveness) : "-"};
      });
  std::string footer = fmt::format("Pool: {} | Cohorts: {}", poolSize, nCohorts);
  if (nearUniversalDropped > 0) footer += fmt::format(" | near-universal dropped: {}", nearUniversalDropped);
  // The summary goes in as an extra last row, with its text in the first column and four empty
  // cells so the row keeps the table's five columns.
  table.rows.push_back({std::move(footer), "", "", "", ""});
  return table;
}

output::TableData ZLTTaxonomyVersion::tableRows() const {
  return keyValueTable({{"layer1", layer1}, {"layer2", layer2}, {"languages", languages}});
}

}  // namespace tovi::types
