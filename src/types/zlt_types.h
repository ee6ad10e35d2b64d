// The research panel's records for sessions, the sampling preview, the cohort lattice and the taxonomy version.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/bind.h"
#include "json/generic.h"
#include "json/raw.h"
#include "output/table_data.h"

namespace tovi::types {

// A JSON object of any members, written with sorted keys.
using JSONObject = std::map<std::string, json::Generic>;

// The first non-empty text, else "-".
std::string dashIfEmpty(std::initializer_list<std::string_view> texts);

// One entry of the session list.
struct ZLTSessionItem {
  std::int64_t sessionID = 0;
  std::string createdAt;  // RFC 3339
  std::string taskType;
  std::string status;
  std::int64_t profileCount = 0;
  std::string queryType;  // for sessions without a task type
  std::string designQuestion;
  std::int64_t sampleSize = 0;
  std::string modelTag;
  std::string validityLevel;
  std::string variant;
  std::string clientToken;

  // The name the type is known by next to its field tuple; both are static constexpr, so they are
  // available at compile time without an instance.
  static constexpr char typeName[] = "types.ZLTSessionItem";
  // Pairs each JSON key with a member pointer in member order; session_id, created_at and
  // task_type are the only entries bound without json::omitEmpty, and every entry after task_type
  // passes it.
  static constexpr auto fields = std::make_tuple(
      json::field("session_id", &ZLTSessionItem::sessionID), json::field("created_at", &ZLTSessionItem::createdAt),
      json::field("task_type", &ZLTSessionItem::taskType),
      json::field("status", &ZLTSessionItem::status, json::omitEmpty),
      json::field("profile_count", &ZLTSessionItem::profileCount, json::omitEmpty),
      json::field("query_type", &ZLTSessionItem::queryType, json::omitEmpty),
      json::field("design_question", &ZLTSessionItem::designQuestion, json::omitEmpty),
      json::field("sample_size", &ZLTSessionItem::sampleSize, json::omitEmpty),
      json::field("model_tag", &ZLTSessionItem::modelTag, json::omitEmpty),
      json::field("validity_level", &ZLTSessionItem::validityLevel, json::omitEmpty),
      json::field("variant", &ZLTSessionItem::variant, json::omitEmpty),
      json::field("client_token", &ZLTSessionItem::clientToken, json::omitEmpty));
};

// sessions is optional, so its absent state is distinct from an empty vector; count is a member of
// its own and nothing in this struct derives it from the vector's size.
struct ZLTSessionList {
  std::optional<std::vector<ZLTSessionItem>> sessions;
  std::int64_t count = 0;

  // Builds the record's table form; const, so it reads the members without changing them.
  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTSessionList";
  static constexpr auto fields =
      std::make_tuple(json::field("sessions", &ZLTSessionList::sessions), json::field("count", &ZLTSessionList::count));
};

// One session in full.
struct ZLTSessionDetail {
  // Keyed by the same session_id as the list entries, but here status is also bound without
  // omitEmpty, unlike in ZLTSessionItem.
  std::int64_t sessionID = 0;
  std::string createdAt;
  std::string taskType;
  std::string status;
  std::string queryType;
  std::string taskStatus;
  std::string validityLevel;
  // Kept as json::Raw, like progressJSON, profilesUsed and reportJSON, so this struct fixes no
  // shape for its contents.
  json::Raw validityRationale;
  std::int64_t sampleSize = 0;
  std::string modelTag;
  std::string clientToken;
  json::Raw progressJSON;
  // Optional object of any members: an absent value is distinct from an empty object, and its
  // std::map keeps keys in sorted order.
  std::optional<JSONObject> filterCriteria;
  json::Raw profilesUsed;  // a list of ids, or a JSON text holding one
  json::Raw reportJSON;
  std::string designQuestion;
  std::string variant;
  std::string errorMsg;
  // Optional rather than a plain integer, so a session with no parent is distinct from a parent id
  // of 0.
  std::optional<std::int64_t> parentSessionID;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTSessionDetail";
  // filter_criteria and profiles_used are bound without omitEmpty even though the fields around
  // them use it, as do the first four keys.
  static constexpr auto fields = std::make_tuple(
      json::field("session_id", &ZLTSessionDetail::sessionID), json::field("created_at", &ZLTSessionDetail::createdAt),
      json::field("task_type", &ZLTSessionDetail::taskType), json::field("status", &ZLTSessionDetail::status),
      json::field("query_type", &ZLTSessionDetail::queryType, json::omitEmpty),
      json::field("task_status", &ZLTSessionDetail::taskStatus, json::omitEmpty),
      json::field("validity_level", &ZLTSessionDetail::validityLevel, json::omitEmpty),
      json::field("validity_rationale", &ZLTSessionDetail::validityRationale, json::omitEmpty),
      json::field("sample_size", &ZLTSessionDetail::sampleSize, json::omitEmpty),
      json::field("model_tag", &ZLTSessionDetail::modelTag, json::omitEmpty),
      json::field("client_token", &ZLTSessionDetail::clientToken, json::omitEmpty),
      json::field("progress_json", &ZLTSessionDetail::progressJSON, json::omitEmpty),
      json::field("filter_criteria", &ZLTSessionDetail::filterCriteria),
      json::field("profiles_used", &ZLTSessionDetail::profilesUsed),
      json::field("report_json", &ZLTSessionDetail::reportJSON, json::omitEmpty),
      json::field("design_question", &ZLTSessionDetail::designQuestion, json::omitEmpty),
      json::field("variant", &ZLTSessionDetail::variant, json::omitEmpty),
      json::field("error_msg", &ZLTSessionDetail::errorMsg, json::omitEmpty),
      json::field("parent_session_id", &ZLTSessionDetail::parentSessionID, json::omitEmpty));
};

// One player's feedback, as far as the typed command keeps it.
struct ZLTFeedbackResponse {
  std::string displayName;
  std::string sourcePlatform;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTFeedbackResponse";
  // Both members are bound without omitEmpty.
  static constexpr auto fields = std::make_tuple(json::field("display_name", &ZLTFeedbackResponse::displayName),
                                                 json::field("source_platform", &ZLTFeedbackResponse::sourcePlatform));
};

// The sampling preview of a dry-run ask.
struct ZLTOptimalSampleResponse {
  std::string samplingMode;
  std::int64_t poolSize = 0;
  std::int64_t optimalSize = 0;
  std::string stopReason;
  double richnessFinal = 0;
  double coverageFinal = 0;
  // Optional, like targetGenres, so an absent list differs from an empty one.
  std::optional<std::vector<std::int64_t>> gddTagsIdentified;
  std::optional<std::vector<std::string>> targetGenres;
  std::int64_t totalViableTargets = 0;
  json::Raw entropyWeights;
  json::Raw facetUniverse;
  // Each preview row is itself an optional object, so the list can hold null entries among
  // objects; the member is bound to the JSON key sample_preview, not preview.
  std::optional<std::vector<std::optional<JSONObject>>> preview;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTOptimalSampleResponse";
  // The first eight keys and sample_preview are bound without omitEmpty; only the three between
  // them, total_viable_targets, entropy_weights and facet_universe, use it.
  static constexpr auto fields = std::make_tuple(
      json::field("sampling_mode", &ZLTOptimalSampleResponse::samplingMode),
      json::field("pool_size", &ZLTOptimalSampleResponse::poolSize),
      json::field("optimal_size", &ZLTOptimalSampleResponse::optimalSize),
      json::field("stop_reason", &ZLTOptimalSampleResponse::stopReason),
      json::field("richness_final", &ZLTOptimalSampleResponse::richnessFinal),
      json::field("coverage_final", &ZLTOptimalSampleResponse::coverageFinal),
      json::field("gdd_tags_identified", &ZLTOptimalSampleResponse::gddTagsIdentified),
      json::field("target_genres", &ZLTOptimalSampleResponse::targetGenres),
      json::field("total_viable_targets", &ZLTOptimalSampleResponse::totalViableTargets, json::omitEmpty),
      json::field("entropy_weights", &ZLTOptimalSampleResponse::entropyWeights, json::omitEmpty),
      json::field("facet_universe", &ZLTOptimalSampleResponse::facetUniverse, json::omitEmpty),
      json::field("sample_preview", &ZLTOptimalSampleResponse::preview));
};

// One cohort of the lattice.
struct ZLTCohortEntry {
  std::string label;
  std::string generator;
  std::int64_t poolN = 0;
  double poolFrac = 0;  // share of the pool, 0 to 1
  // Optional, so a cohort with no distinctiveness value differs from one whose value is 0.
  std::optional<double> distinctiveness;
  json::Raw driverProfile;
  json::Raw filterSpec;

  static constexpr char typeName[] = "types.ZLTCohortEntry";
  // label, generator, pool_n and pool_frac are bound plainly; the optional and raw members carry
  // omitEmpty.
  static constexpr auto fields = std::make_tuple(
      json::field("label", &ZLTCohortEntry::label), json::field("generator", &ZLTCohortEntry::generator),
      json::field("pool_n", &ZLTCohortEntry::poolN), json::field("pool_frac", &ZLTCohortEntry::poolFrac),
      json::field("distinctiveness", &ZLTCohortEntry::distinctiveness, json::omitEmpty),
      json::field("driver_profile", &ZLTCohortEntry::driverProfile, json::omitEmpty),
      json::field("filter_spec", &ZLTCohortEntry::filterSpec, json::omitEmpty));
};

// One generator's counts.
struct ZLTCohortGenStats {
  std::int64_t candidates = 0;
  std::int64_t viable = 0;

  static constexpr char typeName[] = "types.ZLTCohortGenStats";
  static constexpr auto fields = std::make_tuple(json::field("candidates", &ZLTCohortGenStats::candidates),
                                                 json::field("viable", &ZLTCohortGenStats::viable));
};

// The lattice answer: cohorts, pool size and per-generator counts; nCohorts is its own member and
// is not derived from the size of cohorts in this struct.
struct ZLTCohortLatticeResponse {
  std::int64_t poolSize = 0;
  std::int64_t nCohorts = 0;
  std::optional<std::vector<ZLTCohortEntry>> cohorts;
  json::Raw scope;
  // Keyed by text in a std::map, so walking it, for output or otherwise, goes in sorted key order.
  std::map<std::string, ZLTCohortGenStats> generators;
  std::int64_t nearUniversalDropped = 0;
  std::int64_t minPoolN = 0;
  double maxPoolFrac = 0;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTCohortLatticeResponse";
  // Of the eight fields, only pool_size, n_cohorts and cohorts are bound without omitEmpty.
  static constexpr auto fields = std::make_tuple(
      json::field("pool_size", &ZLTCohortLatticeResponse::poolSize),
      json::field("n_cohorts", &ZLTCohortLatticeResponse::nCohorts),
      json::field("cohorts", &ZLTCohortLatticeResponse::cohorts),
      json::field("scope", &ZLTCohortLatticeResponse::scope, json::omitEmpty),
      json::field("generators", &ZLTCohortLatticeResponse::generators, json::omitEmpty),
      json::field("near_universal_dropped", &ZLTCohortLatticeResponse::nearUniversalDropped, json::omitEmpty),
      json::field("min_pool_n", &ZLTCohortLatticeResponse::minPoolN, json::omitEmpty),
      json::field("max_pool_frac", &ZLTCohortLatticeResponse::maxPoolFrac, json::omitEmpty));
};

// The version of each taxonomy file, for cache invalidation.
struct ZLTTaxonomyVersion {
  std::string layer1;
  std::string layer2;
  std::string languages;

  output::TableData tableRows() const;

  static constexpr char typeName[] = "types.ZLTTaxonomyVersion";
  // All three are plain strings bound without omitEmpty.
  static constexpr auto fields = std::make_tuple(json::field("layer1", &ZLTTaxonomyVersion::layer1),
                                                 json::field("layer2", &ZLTTaxonomyVersion::layer2),
                                                 json::field("languages", &ZLTTaxonomyVersion::languages));
};

}  // namespace tovi::types
