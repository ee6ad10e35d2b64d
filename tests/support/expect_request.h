// Checking a request that the mock service received against the one a test expects.
#pragma once

#include <string>

#include "support/scripted_service.h"

namespace tovi::testing {

struct ExpectedRequest {
  std::string method;
  std::string path;
  std::string query = "";  // as sent, without "?"
  std::string body = "";
};

// One expectation per part, each failure labelled.
void expectRequest(const RecordedRequest& got, const ExpectedRequest& want, const std::string& label = "");

// The only request the service received is `want`, sent with the test profile's key.
void expectOnlyRequestWithTestKey(const ScriptedService& service, const ExpectedRequest& want,
                                  const std::string& label = "");

}  // namespace tovi::testing
