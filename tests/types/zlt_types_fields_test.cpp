// The panel's session, sample, cohort and taxonomy records against every key the service sends.
#include "types/zlt_types.h"

#include "types/round_trip.h"

namespace tovi::types {
namespace {

TEST(ZltTypesFields, EveryKeyRoundTrips) {
  // Session summaries sit in an object alongside count, not in a bare array.
  testing::expectRoundTrip<ZLTSessionList>(R"({"sessions": [{
    "session_id": 7, "created_at": "2024-01-01T00:00:00Z", "task_type": "ask", "status": "done",
    "profile_count": 3, "query_type": "pool", "design_question": "Fun?", "sample_size": 30,
    "model_tag": "m1", "validity_level": "high", "variant": "a", "client_token": "tok"
  }], "count": 1})");
  // Detail adds free-form objects (validity_rationale, progress_json, filter_criteria,
  // report_json), and each needs an entry to count as filled. The empty object inside report_json
  // must still come back under the same key.
  testing::expectRoundTrip<ZLTSessionDetail>(R"({
    "session_id": 7, "created_at": "2024-01-01T00:00:00Z", "task_type": "ask", "status": "done",
    "query_type": "pool", "task_status": "completed", "validity_level": "high",
    "validity_rationale": {"why": "size"}, "sample_size": 30, "model_tag": "m1", "client_token": "tok",
    "progress_json": {"done": 30}, "filter_criteria": {"genre": "rpg"}, "profiles_used": [1, 2],
    "report_json": {"feedback_by_player": {"1": {}}}, "design_question": "Fun?", "variant": "a",
    "error_msg": "none", "parent_session_id": 6
  })");
  // The fixture holds only the two keys the record keeps; any further key would fail as not
  // written back.
  testing::expectRoundTrip<ZLTFeedbackResponse>(R"({"display_name": "Player", "source_platform": "steam"})");
  // entropy_weights and the sample_preview entries are free-form, and each list holds an item so
  // expectFilled does not report it empty.
  testing::expectRoundTrip<ZLTOptimalSampleResponse>(R"({
    "sampling_mode": "auto", "pool_size": 1000, "optimal_size": 30, "stop_reason": "saturated",
    "richness_final": 0.8, "coverage_final": 0.9, "gdd_tags_identified": [19], "target_genres": ["rpg"],
    "total_viable_targets": 5, "entropy_weights": {"genre": 1}, "facet_universe": ["genre"],
    "sample_preview": [{"player": 1}]
  })");
  // One cohort carries every key. scope and generators are maps, and generators' values are
  // records with their own candidates and viable fields.
  testing::expectRoundTrip<ZLTCohortLatticeResponse>(R"({
    "pool_size": 1000, "n_cohorts": 1, "cohorts": [{
      "label": "fans", "generator": "genre", "pool_n": 100, "pool_frac": 0.1, "distinctiveness": 0.5,
      "driver_profile": {"genre": "rpg"}, "filter_spec": {"genre": ["rpg"]}
    }],
    "scope": {"platform": "steam"}, "generators": {"genre": {"candidates": 4, "viable": 2}},
    "near_universal_dropped": 1, "min_pool_n": 10, "max_pool_frac": 0.9
  })");
  // Each taxonomy layer's version is a string.
  testing::expectRoundTrip<ZLTTaxonomyVersion>(R"({"layer1": "v1", "layer2": "v2", "languages": "v3"})");
}

}  // namespace
}  // namespace tovi::types
