/*
 * Compares a recorded request with an expected one, part by part. The expectations are non-fatal,
 * so every mismatch is reported with its label.
 */
#include "support/expect_request.h"

#include <gtest/gtest.h>

namespace tovi::testing {

void expectRequest(const RecordedRequest& got, const ExpectedRequest& want, const std::string& label) {
  EXPECT_EQ(got.method, want.method) << label;
  EXPECT_EQ(got.path, want.path) << label;
  EXPECT_EQ(got.query, want.query) << label;
  EXPECT_EQ(got.body, want.body) << label;
}

void expectOnlyRequestWithTestKey(const ScriptedService& service, const ExpectedRequest& want,
                                  const std::string& label) {
  const RecordedRequest got = service.onlyRequest();
  expectRequest(got, want, label);
  // Besides the four parts, the key must be the one the test profile holds.
  EXPECT_EQ(got.header("Authorization"), "Bearer test-key") << label;
}

}  // namespace tovi::testing
