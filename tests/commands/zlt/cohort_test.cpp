// zlt cohort lattice: the body it posts, the scope rule, and its table and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

// No SetUp: each test decides itself whether a profile exists, since FailuresSendNothing relies on
// there being none.
class ZltCohortTest : public InProcessTest {};

// Builds the argument list as global flags first, then "zlt cohort lattice", then the case's
// flags, the same order a user would type.
std::vector<std::string> latticeArgs(std::vector<std::string> front, const std::vector<std::string>& flags) {
  front.insert(front.end(), {"zlt", "cohort", "lattice"});
  front.insert(front.end(), flags.begin(), flags.end());
  return front;
}

TEST_F(ZltCohortTest, BodyCarriesOnlyWhatTheUserSet) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // Repeated list flags append to each other, and each value is also split on commas: "a,b" then
  // "c" gives ["a","b","c"]. --target-tags values are sent as integers.
  const std::vector<Case> cases = {
      {{"--layer2-genre", "tactics"}, R"({"layer2_genre":"tactics","response_language":"en"})"},
      {{"--target-tags", "19"}, R"({"response_language":"en","target_tags":[19]})"},
      // A scope flag counts as set even when empty.
      {{"--target-genres="}, R"({"response_language":"en","target_genres":[]})"},
      {{"--target-genres", "a,b", "--target-genres", "c", "--target-tags", "19,492", "--target-tags", "7"},
       R"({"response_language":"en","target_genres":["a","b","c"],"target_tags":[19,492,7]})"},
      // Defaults given explicitly still go out.
      {{"--layer2-genre=", "--include-pairwise=false", "--max-pool-frac", "0.85", "--min-pool-n", "12"},
       R"({"include_pairwise":false,"layer2_genre":"","max_pool_frac":0.85,"min_pool_n":12,"response_language":"en"})"},
      {{"--target-tags", "1", "--source", "steam_review", "--model-tag", "zlt-2606", "--data-quality", "S",
        "--language", "en", "--include-pairwise", "--max-cohorts", "50", "--client-token", "run 7",
        "--response-language", "zh"},
       R"({"client_token":"run 7","data_quality":"S","include_pairwise":true,"language":"en","max_cohorts":50,)"
       R"("model_tag":"zlt-2606","response_language":"zh","source":"steam_review","target_tags":[1]})"},
  };
  // The profile is set once; the mock is reset in each case, so every case's request is checked
  // alone.
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/cohort/lattice", dataReply(R"({"pool_size": 1, "n_cohorts": 0})"));
    auto r = run(latticeArgs({"-o", "json"}, c.flags));
    EXPECT_EQ(r.status, 0) << c.body << r.err;
    // An empty query string is expected: everything lattice sends, response_language included,
    // goes in the body.
    expectOnlyRequest({"POST", "/api/v1/zlt/cohort/lattice", "", c.body}, c.body);
  }
}

TEST_F(ZltCohortTest, FailuresSendNothing) {
  // No profile is configured: the checks come before one is resolved.
  struct Case {
    std::vector<std::string> flags;
    std::string err;
  };
  // The checks run in a set order. A stray positional word is reported before the missing-scope
  // check. A scope flag with an unsupported --response-language fails before the profile is looked
  // up. Only a fully valid command reaches the "no profiles" error. --source and --max-cohorts do
  // not count as scope flags.
  const std::vector<Case> cases = {
      {{}, "at least one scope flag required: --target-tags, --target-genres, or --layer2-genre"},
      {{"--source", "steam_review", "--max-cohorts", "5"},
       "at least one scope flag required: --target-tags, --target-genres, or --layer2-genre"},
      {{"extra"}, "unknown command \"extra\" for \"tovi-cli zlt cohort lattice\""},
      {{"--target-tags", "19", "--response-language", "fr"}, "--response-language must be 'zh' or 'en', got: fr"},
      {{"--target-tags", "19"},
       "no profile specified and no profiles configured; use 'tovi-cli profile add' to add one"},
  };
  for (const auto& c : cases) {
    auto r = run(latticeArgs({}, c.flags));
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: " + c.err + "\n");
  }
  // A list value that does not parse is refused by the command line.
  auto bad = run(latticeArgs({}, {"--target-tags", "19,x"}));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--target-tags"), std::string::npos) << bad.err;
  // No request reached the mock in any of these cases.
  EXPECT_TRUE(mock.requests().empty());
}

// Sample reply with an unknown top-level "extra", an unknown cohort field and a null
// distinctiveness, used for both output formats.
constexpr const char* kLattice = R"({"pool_size": 960, "n_cohorts": 7, "near_universal_dropped": 3,
  "min_pool_n": 12, "max_pool_frac": 0.85, "scope": {"layer2_genre": "tactics"}, "extra": 1,
  "generators": {"tag": {"candidates": 40, "viable": 9}},
  "cohorts": [
    {"label": "Tactics fans", "generator": "tag", "pool_n": 120, "pool_frac": 0.125, "distinctiveness": 0.4249,
     "filter_spec": {"tags": [19]}, "unknown": true},
    {"label": "Story", "generator": "l2", "pool_n": 40, "pool_frac": 1, "distinctiveness": null}]})";

TEST_F(ZltCohortTest, Output) {
  struct Case {
    std::string format;
    std::string data;
    std::string out;
  };
  // In the table, pool_frac is shown as a percentage with one decimal (0.125 prints 12.5%) and
  // distinctiveness with two decimals, or "-" when null. The footer drops "near-universal dropped"
  // when that count is 0. In JSON, fields come in declared order rather than sorted order, unknown
  // fields are dropped, a null distinctiveness is left out, and absent cohorts print as null.
  const std::vector<Case> cases = {
      // The footer is a row, so the label column widens to hold it.
      {"table", kLattice,
       "label                                               generator  n    %       distinct\n"
       "Tactics fans                                        tag        120  12.5%   0.42\n"
       "Story                                               l2         40   100.0%  -\n"
       "Pool: 960 | Cohorts: 7 | near-universal dropped: 3                          \n"},
      {"table", R"({"pool_size": 0, "n_cohorts": 0, "cohorts": [], "near_universal_dropped": 0})",
       "label                 generator  n  %  distinct\n"
       "Pool: 0 | Cohorts: 0                   \n"},
      {"json", kLattice,
       "{\n"
       "  \"pool_size\": 960,\n"
       "  \"n_cohorts\": 7,\n"
       "  \"cohorts\": [\n"
       "    {\n"
       "      \"label\": \"Tactics fans\",\n"
       "      \"generator\": \"tag\",\n"
       "      \"pool_n\": 120,\n"
       "      \"pool_frac\": 0.125,\n"
       "      \"distinctiveness\": 0.4249,\n"
       "      \"filter_spec\": {\n"
       "        \"tags\": [\n"
       "          19\n"
       "        ]\n"
       "      }\n"
       "    },\n"
       "    {\n"
       "      \"label\": \"Story\",\n"
       "      \"generator\": \"l2\",\n"
       "      \"pool_n\": 40,\n"
       "      \"pool_frac\": 1\n"
       "    }\n"
       "  ],\n"
       "  \"scope\": {\n"
       "    \"layer2_genre\": \"tactics\"\n"
       "  },\n"
       "  \"generators\": {\n"
       "    \"tag\": {\n"
       "      \"candidates\": 40,\n"
       "      \"viable\": 9\n"
       "    }\n"
       "  },\n"
       "  \"near_universal_dropped\": 3,\n"
       "  \"min_pool_n\": 12,\n"
       "  \"max_pool_frac\": 0.85\n"
       "}\n"},
      {"json", R"({"pool_size": 5, "n_cohorts": 0})",
       "{\n  \"pool_size\": 5,\n  \"n_cohorts\": 0,\n  \"cohorts\": null\n}\n"},
  };
  useTestProfile();
  for (const auto& c : cases) {
    mock.reset();
    mock.on("POST", "/api/v1/zlt/cohort/lattice", dataReply(c.data));
    // --target-tags 19 only satisfies the scope rule; what is printed depends on the canned reply.
    auto r = run(latticeArgs({"-o", c.format}, {"--target-tags", "19"}));
    EXPECT_EQ(r.status, 0) << c.data << r.err;
    // Nothing goes to the error stream: lattice prints no progress lines.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out) << c.data;
  }
}

}  // namespace
}  // namespace tovi::testing
