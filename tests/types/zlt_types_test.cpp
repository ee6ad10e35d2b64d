// The panel's session, sample, cohort and taxonomy records: decoding, tables and JSON output.
#include "types/zlt_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/bind.h"

namespace tovi::types {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Headers = std::vector<std::string>;

// The value of a key/value table's row, or "<absent>".
std::string rowValue(const output::TableData& table, const std::string& field) {
  // Takes the first row whose first cell matches; at() throws rather than reading past a short
  // row, and "<absent>" tells a missing row apart from an empty value.
  for (const auto& row : table.rows) {
    if (row.at(0) == field) return row.at(1);
  }
  return "<absent>";
}

TEST(ZLTSessionListTest, Table) {
  // Three sessions probe the list cells. The first shifts its created_at to UTC (2025-01-01) and
  // has a question whose whitespace collapses. The second has an empty date and only query_type.
  // The third has an unparseable date and a 70-character question.
  const auto list = json::decode<ZLTSessionList>(R"({"count": 3, "sessions": [
      {"session_id": 7, "created_at": "2024-12-31T23:30:00-02:00", "task_type": "ask", "status": "done",
       "sample_size": 12, "profile_count": 99, "model_tag": "zlt-2606",
       "design_question": "  Would you\n pay   for this?  "},
      {"session_id": 8, "created_at": "", "query_type": "brief"},
      {"session_id": 9, "created_at": "yesterday", "design_question": ")" +
                                                 std::string(70, 'q') + R"("}]})");
  const output::TableData table = list.tableRows();
  EXPECT_EQ(table.headers, (Headers{"id", "created", "type", "status", "n", "model_tag", "question"}));
  // The type column falls back from task_type to query_type and then to "-". The question is cut
  // at 60 characters plus the marker. status and model_tag stay empty rather than dashed. n comes
  // from sample_size and ignores profile_count.
  EXPECT_EQ(
      table.rows,
      (Rows{
          {"7", "2025-01-01", "ask", "done", "12", "zlt-2606", "Would you pay for this?"},
          {"8", "-", "brief", "", "0", "", "-"},
          {"9", "yesterday", "-", "", "0", "", std::string(60, 'q') + "… (truncated, use -o json for the full value)"},
      }));
  // An empty sessions array yields no rows, not a placeholder row.
  EXPECT_TRUE(json::decode<ZLTSessionList>(R"({"sessions": []})").tableRows().rows.empty());
}

TEST(ZLTSessionListTest, JSONKeepsDeclaredFieldsOnly) {
  const auto list = json::decode<ZLTSessionList>(
      R"({"sessions": [{"session_id": 1, "created_at": "x", "extra": true, "status": ""}], "count": 1})");
  // Undeclared keys are dropped. An empty status is omitted while an empty task_type is written,
  // so the two fields follow different omission rules. A default-built list writes sessions as
  // null and count as 0.
  EXPECT_EQ(json::toText(list), R"({"sessions":[{"session_id":1,"created_at":"x","task_type":""}],"count":1})");
  EXPECT_EQ(json::toText(ZLTSessionList{}), R"({"sessions":null,"count":0})");
}

TEST(ZLTSessionDetailTest, ProfilesUsed) {
  struct Case {
    std::string member;  // "" for none
    std::string cell;
  };
  // The cell counts ids and accepts either a JSON array or a string that holds one. null or
  // absence shows an em dash, while an object, a fractional number or non-JSON text shows
  // "(unparseable)".
  const std::vector<Case> cases = {
      {R"("profiles_used": [3, 5, 8])", "3"},
      {R"("profiles_used": "[3, 5, 8]")", "3"},
      {R"("profiles_used": [])", "0"},
      {R"("profiles_used": null)", "—"},
      {"", "—"},
      {R"("profiles_used": {"a": 1})", "(unparseable)"},
      {R"("profiles_used": [1.5])", "(unparseable)"},
      {R"("profiles_used": "not json")", "(unparseable)"},
  };
  for (const auto& c : cases) {
    const std::string text = "{" + c.member + "}";
    EXPECT_EQ(rowValue(json::decode<ZLTSessionDetail>(text).tableRows(), "profiles_used"), c.cell) << text;
  }
}

TEST(ZLTSessionDetailTest, Table) {
  // Kept as its own string so the expected byte count can be taken from its size.
  const std::string report = R"({"feedback_by_player": [{"canonical_id": 1}]})";
  const auto full = json::decode<ZLTSessionDetail>(R"({"session_id": 42, "created_at": "2024-05-01T12:00:00.123Z",
      "query_type": "ask", "task_status": "running", "sample_size": 5, "model_tag": "m", "variant": "B",
      "design_question": "Why?", "error_msg": "boom", "client_token": "tok", "report_json": )" +
                                                   report + "}");
  const output::TableData table = full.tableRows();
  EXPECT_EQ(table.headers, (Headers{"Field", "Value"}));
  // Rows follow a fixed order whatever the key order of the input. status falls back to
  // task_status and task_type to query_type. client_token is decoded but not shown. report_json is
  // shown only as the length of its JSON text.
  EXPECT_EQ(table.rows, (Rows{
                            {"session_id", "42"},
                            {"created_at", "2024-05-01"},
                            {"task_type", "ask"},
                            {"status", "running"},
                            {"profiles_used", "—"},
                            {"sample_size", "5"},
                            {"model_tag", "m"},
                            {"variant", "B"},
                            {"design_question", "Why?"},
                            {"error_msg", "boom"},
                            {"report_json", std::to_string(report.size()) + " bytes — use -o json to read it"},
                        }));

  const output::TableData bare =
      json::decode<ZLTSessionDetail>(R"({"session_id": 1, "report_json": null})").tableRows();
  // With only an id, the four core rows and profiles_used are still shown, and the optional rows
  // are left out. A null report_json shows the plain dash, unlike the em dash of profiles_used.
  EXPECT_EQ(bare.rows, (Rows{{"session_id", "1"},
                             {"created_at", "-"},
                             {"task_type", "-"},
                             {"status", "-"},
                             {"profiles_used", "—"},
                             {"report_json", "-"}}));
}

TEST(ZLTSessionDetailTest, JSON) {
  // A null parent_session_id is dropped, but the 0 below is written. filter_criteria and
  // profiles_used are written as null when unset, while progress_json is omitted.
  EXPECT_EQ(json::toText(json::decode<ZLTSessionDetail>(R"({"session_id": 1, "parent_session_id": null})")),
            R"({"session_id":1,"created_at":"","task_type":"","status":"","filter_criteria":null,)"
            R"("profiles_used":null})");
  // Free-form values are written back in canonical form: object keys sorted, 1.0 printed as 1, and
  // spacing removed.
  EXPECT_EQ(json::toText(json::decode<ZLTSessionDetail>(
                R"({"session_id": 1, "parent_session_id": 0, "filter_criteria": {"z": 1.0, "a": [true]},
                    "profiles_used": [ 3 ], "progress_json": {"done": 2}})")),
            R"({"session_id":1,"created_at":"","task_type":"","status":"","progress_json":{"done":2},)"
            R"("filter_criteria":{"a":[true],"z":1},"profiles_used":[3],"parent_session_id":0})");
}

TEST(ZLTFeedbackResponseTest, KeepsTwoMembers) {
  const auto feedback = json::decode<ZLTFeedbackResponse>(
      R"({"display_name": "Ann", "source_platform": "steam_review", "canonical_id": 5, "answers": []})");
  // Only display_name and source_platform survive, and the table labels the second one "source".
  EXPECT_EQ(json::toText(feedback), R"({"display_name":"Ann","source_platform":"steam_review"})");
  EXPECT_EQ(feedback.tableRows().rows, (Rows{{"display_name", "Ann"}, {"source", "steam_review"}}));
}

TEST(ZLTOptimalSampleResponseTest, Table) {
  const auto sample = json::decode<ZLTOptimalSampleResponse>(R"({"sampling_mode": "diversity", "pool_size": 900,
      "optimal_size": 24, "stop_reason": "plateau", "richness_final": 0.5, "coverage_final": 0.123456,
      "gdd_tags_identified": [12, 7], "sample_preview": [{"b": 1, "a": 2}, null]})");
  // Floats print with four decimals and are rounded (0.123456 gives 0.1235). Tags are joined by a
  // comma with no space. sample_preview and target_genres are not shown in the table.
  EXPECT_EQ(sample.tableRows().rows, (Rows{{"sampling_mode", "diversity"},
                                           {"pool_size", "900"},
                                           {"optimal_size", "24"},
                                           {"stop_reason", "plateau"},
                                           {"richness", "0.5000"},
                                           {"coverage", "0.1235"},
                                           {"gdd_tags_identified", "12,7"}}));
  // An empty tag list shows an em dash rather than an empty cell.
  EXPECT_EQ(rowValue(json::decode<ZLTOptimalSampleResponse>(R"({"gdd_tags_identified": []})").tableRows(),
                     "gdd_tags_identified"),
            "—");
  // JSON keeps each preview entry, sorts its keys and keeps the null entry, and writes the unset
  // target_genres as null.
  EXPECT_EQ(json::toText(sample),
            R"({"sampling_mode":"diversity","pool_size":900,"optimal_size":24,"stop_reason":"plateau",)"
            R"("richness_final":0.5,"coverage_final":0.123456,"gdd_tags_identified":[12,7],"target_genres":null,)"
            R"("sample_preview":[{"a":2,"b":1},null]})");
}

TEST(ZLTCohortLatticeResponseTest, Table) {
  const auto lattice = json::decode<ZLTCohortLatticeResponse>(R"({"pool_size": 5000, "n_cohorts": 9,
      "near_universal_dropped": 2, "cohorts": [
        {"label": "tinkerers", "generator": "l1", "pool_n": 625, "pool_frac": 0.125, "distinctiveness": 1.234},
        {"label": "all", "generator": "l2", "pool_n": 5000, "pool_frac": 1}]})");
  const output::TableData table = lattice.tableRows();
  EXPECT_EQ(table.headers, (Headers{"label", "generator", "n", "%", "distinct"}));
  // pool_frac prints as a percent with one decimal (0.125 gives 12.5%), and distinctiveness with
  // two decimals, or "-" when absent. A summary row fills the first column and blanks the other
  // four to match the headers.
  EXPECT_EQ(table.rows, (Rows{{"tinkerers", "l1", "625", "12.5%", "1.23"},
                              {"all", "l2", "5000", "100.0%", "-"},
                              {"Pool: 5000 | Cohorts: 9 | near-universal dropped: 2", "", "", "", ""}}));

  const auto empty = json::decode<ZLTCohortLatticeResponse>(R"({"pool_size": 10, "n_cohorts": 0})");
  // With no cohorts only the summary row remains, and it leaves out the near-universal count that
  // this input does not send.
  EXPECT_EQ(empty.tableRows().rows, (Rows{{"Pool: 10 | Cohorts: 0", "", "", "", ""}}));
  // Unset cohorts is written as null, not as an empty array.
  EXPECT_EQ(json::toText(empty), R"({"pool_size":10,"n_cohorts":0,"cohorts":null})");
}

TEST(ZLTTaxonomyVersionTest, Table) {
  const auto version = json::decode<ZLTTaxonomyVersion>(R"({"layer1": "3", "layer2": "7", "languages": "1"})");
  // The taxonomy rows keep a fixed order and show the version strings as they were sent.
  EXPECT_EQ(version.tableRows().rows, (Rows{{"layer1", "3"}, {"layer2", "7"}, {"languages", "1"}}));
}

TEST(DashIfEmptyTest, FirstNonEmpty) {
  // Returns the first non-empty string, or "-" when every string is empty or the list has none.
  EXPECT_EQ(dashIfEmpty({"", "b", "c"}), "b");
  EXPECT_EQ(dashIfEmpty({"", ""}), "-");
  EXPECT_EQ(dashIfEmpty({}), "-");
}

}  // namespace
}  // namespace tovi::types
