// The shared fixture of the game-data groups' command tests, run in-process: a test profile, and
// a service that answers every GET and POST with the same "data".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect_request.h"
#include "support/in_process_test.h"

namespace tovi::testing {

using Args = std::vector<std::string>;

class GameDataTest : public InProcessTest {
 protected:
  void SetUp() override {
    useTestProfile();
    // Answers for whatever the commands send, not a script: the tests check the requests
    // themselves, and a test of a GET command, of help or of a refused line leaves one or both unused.
    mock.onPrefix("GET", "/", [this](const RecordedRequest&) { return dataReply(data); }).optional();
    mock.onPrefix("POST", "/", [this](const RecordedRequest&) { return dataReply(data); }).optional();
  }

  // Runs args, expecting success and exactly one request; returns that request.
  RecordedRequest sent(const Args& args) {
    const std::size_t before = mock.requests().size();
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<RecordedRequest> all = mock.requests();
    EXPECT_EQ(all.size(), before + 1);
    return all.empty() ? RecordedRequest{} : all.back();
  }

  // Runs args, expecting success and exactly this one request; returns it for further checks.
  RecordedRequest expectSent(const Args& args, const ExpectedRequest& want) {
    const RecordedRequest got = sent(args);
    expectRequest(got, want, joined(args));
    return got;
  }

  // Runs args, expecting "Error: <err>" and nothing on standard output.
  void fails(const Args& args, const std::string& err) {
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 1) << joined(args);
    EXPECT_EQ(r.out, "") << joined(args);
    EXPECT_EQ(r.err, "Error: " + err + "\n") << joined(args);
  }

  // Runs args with `data` as the answer, expecting success; returns standard output.
  std::string printed(const Args& args, const std::string& answer) {
    data = answer;
    const InProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << joined(args) << r.err;
    return r.out;
  }

  static std::string joined(const Args& args) {
    std::string s;
    for (const auto& a : args) s += a + " ";
    return s;
  }

  // The "data" of every answer; null suits every record.
  std::string data = "null";
};

}  // namespace tovi::testing
