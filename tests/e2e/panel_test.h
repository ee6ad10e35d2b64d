// The shared fixture of the research panel's end-to-end tests: one mock service, reset by each
// case of a table, and the check of the one request a command sent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"
#include "support/expect_request.h"

namespace tovi::testing {

class PanelTest : public CliTest {
 protected:
  // The only request the mock received is `want`, sent with the test profile's key.
  void expectOnlyRequest(const ExpectedRequest& want, const std::string& label = "") {
    expectOnlyRequestWithTestKey(mock, want, label);
  }
};

}  // namespace tovi::testing
