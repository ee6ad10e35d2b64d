// Typed records holding members of any shape (a session's filter criteria and report, a
// profile as the service sends it) against hostile answers: which numbers survive each
// format, and how deep a member may be at a small stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

class HostileRecordTest : public CliTest {
 protected:
  void SetUp() override { useTestProfile(); }

  // Runs the command with `data` as the answer's "data" to its one GET request.
  RunResult answer(const std::string& path, const std::string& data, const std::vector<std::string>& args,
                   const RunOptions& options = RunOptions()) {
    MockService service;
    service.on("GET", path, dataReply(data));
    return run(args, {{"QUILLMERE_ENDPOINT_URL", service.url()}}, options);
  }
  RunResult sessionDetail(const std::string& members, const std::vector<std::string>& flags,
                          const RunOptions& options = RunOptions()) {
    std::vector<std::string> args = {"zlt", "session", "detail", "7"};
    args.insert(args.end(), flags.begin(), flags.end());
    return answer("/api/v1/zlt/sessions/7",
                  R"({"session_id": 7, "created_at": "", "task_type": "ask", "status": "done", )" + members + "}", args,
                  options);
  }
  RunResult profileDetail(const std::string& profile, const RunOptions& options = RunOptions()) {
    return answer("/api/v1/zlt/profiles/u-1", R"({"total": 1, "profiles": [)" + profile + "]}",
                  {"zlt", "query", "profile-detail", "u-1"}, options);
  }
};

// Integers a double would change, beyond 64 bits, beyond double, and numbers that keep their
// usual form (a whole number written with an exponent, a fraction, an underflow, a count).
constexpr const char* kNumbers =
    R"({"id": 76561198012345679, "big": -123456789012345678901234567890, "round": 1e21, "pi": 3.5,)"
    R"( "tiny": 1e-400, "count": 730, "ids": [76561198012345679, {"z": 9007199254740993, "a": 1e21}]})";

TEST_F(HostileRecordTest, IntegerLiteralsAreNeverAltered) {
  struct Case {
    std::vector<std::string> flags;
    std::string out;
  };
  // The filter criteria are written in their generic form (members sorted); the report as sent.
  const std::string members = std::string(R"("filter_criteria": )") + kNumbers + R"(, "report_json": )" + kNumbers;
  const std::string yamlNumbers =
      "  big: -123456789012345678901234567890\n  count: 730\n  id: 76561198012345679\n  ids:\n"
      "    - 76561198012345679\n    - a: 1e+21\n      z: 9007199254740993\n  pi: 3.5\n  round: 1e+21\n  tiny: 0\n";
  const std::vector<Case> cases = {
      {{"-o", "json"},
       "{\n  \"session_id\": 7,\n  \"created_at\": \"\",\n  \"task_type\": \"ask\",\n  \"status\": \"done\",\n"
       "  \"filter_criteria\": {\n    \"big\": -123456789012345678901234567890,\n    \"count\": 730,\n"
       "    \"id\": 76561198012345679,\n    \"ids\": [\n      76561198012345679,\n      {\n        \"a\": 1e+21,\n"
       "        \"z\": 9007199254740993\n      }\n    ],\n    \"pi\": 3.5,\n    \"round\": 1e+21,\n    \"tiny\": 0\n"
       "  },\n  \"profiles_used\": null,\n  \"report_json\": {\n    \"id\": 76561198012345679,\n"
       "    \"big\": -123456789012345678901234567890,\n    \"round\": 1e21,\n    \"pi\": 3.5,\n    \"tiny\": 1e-400,\n"
       "    \"count\": 730,\n    \"ids\": [\n      76561198012345679,\n      {\n        \"z\": 9007199254740993,\n"
       "        \"a\": 1e21\n      }\n    ]\n  }\n}\n"},
      {{"-o", "yaml"},
       "created_at: \"\"\nfilter_criteria:\n" + yamlNumbers + "profiles_used: null\nreport_json:\n" + yamlNumbers +
           "session_id: 7\nstatus: done\ntask_type: ask\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = sessionDetail(members, c.flags);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.flags[1];
  }
}

TEST_F(HostileRecordTest, TableCellsKeepIntegerLiterals) {
  const RunResult r = profileDetail(
      R"({"canonical_id": 76561198012345679, "source_uid": 9007199254740993, "display_name": 1e21,)"
      R"( "metadata": {"games_reviewed": -123456789012345678901234567890, "influence_score": )" +
      std::string(kNumbers) +
      R"(}, "layer1": {"a": {"score": 76561198012345679, "role": "core"}, "b": 76561198012345679, "c": 1e-400}})");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Field                 Value\n"
            "canonical_id          76561198012345679\n"
            "source_uid            9007199254740993\n"
            "display_name          1e+21\n"
            "model_tag             -\n"
            "language              -\n"
            "data_quality          -\n"
            "source_platform       -\n"
            "total_playtime_hours  -\n"
            "games_reviewed        -123456789012345678901234567890\n"
            "influence_score       map[big:-123456789012345678901234567890 count:730 id:76561198012345679 "
            "ids:[76561198012345679 map[a:1e+21 z:9007199254740993]] pi:3.5 round:1e+21 tiny:0]\n"
            "layer1.a              76561198012345679 (core, conf -)\n"
            "layer1.b              76561198012345679\n"
            "layer1.c              0\n");
}

TEST_F(HostileRecordTest, EveryFormatHandlesTheDeepestMembersAtASmallStack) {
  // The reader's limit is 10,000 levels: the envelope, the record and the member's object
  // take three of them in a session, five in a profile (the list, the profile, layer1).
  const auto lists = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  RunOptions smallStack;
  smallStack.stackKiB = 1024;
  RunOptions toNull = smallStack;
  toNull.stdoutPath = "/dev/null";
  for (const char* member : {"filter_criteria", "report_json"}) {
    const std::string members = std::string("\"") + member + R"(": {"deep": )" + lists(9997) + "}";
    for (const char* format : {"json", "yaml"}) {
      const RunResult r = sessionDetail(members, {"-o", format}, toNull);
      EXPECT_EQ(r.status, 0) << member << " -o " << format << ": " << r.err;
      EXPECT_EQ(r.err, "");
    }
  }
  const RunResult table = profileDetail(R"({"layer1": {"deep": )" + lists(9995) + "}}", smallStack);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.substr(table.out.find("layer1.")), "layer1.deep      " + lists(9995) + "\n");
}

}  // namespace
}  // namespace tovi::testing
