// `auth login` end to end, against the mock as the account endpoint of the test build: how the
// service's failures reach the final error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

class AuthLoginTest : public CliTest {};

TEST_F(AuthLoginTest, AStartFailureStaysOnTheErrorLine) {
  struct Case {
    const char* name;
    Reply reply;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"error page", Reply{500, "oops\nError: forged\n[ZLT_RUN] done 9/9"},
       "server error (500): oops\\u000aError: forged\\u000a[ZLT_RUN] done 9/9"},
      {"message", Reply{500, R"({"error":{"code":1,"msg":"boom\n\u001b[2JError: forged"}})"},
       "API error (500): boom\\u000a\\u001b[2JError: forged"},
      {"not JSON", Reply{200, "hello\r\nError: forged"}, "unexpected response: hello\\u000d\\u000aError: forged"},
      {"payload of the wrong shape", Reply{200, "{\"data\":[1,\n2]}"}, "unexpected response: [1,\\u000a2]"},
      // Far more than any answer may hold, and yet a bound on the test's own run.
      {"endless", Reply::streamed(std::string(65536, 'x'), std::size_t{128} << 20),
       "connection failed: answer larger than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    mock.on("POST", "/api/v1/cli/login/start", c.reply);
    const RunResult r = runAt(TOVI_CLI_ACCOUNT_TEST_PATH, {"auth", "login"}, {{"TOVI_TEST_ACCOUNT_URL", mock.url()}});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "Error: failed to start login: " + c.error + "\n") << c.name;
  }
  EXPECT_LT(mock.bytesStreamed(), std::size_t{32} << 20);
}

}  // namespace
}  // namespace tovi::testing
