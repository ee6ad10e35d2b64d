// feedback submit with the account and version given: the body it posts and the receipt it prints;
// the group's help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process_test.h"

namespace tovi::testing {
namespace {

constexpr const char* kFeedbackPath = "/api/v1/zando/feedback";
constexpr const char* kReceipt = R"({"ok":true,"id":"fb-42","timestamp":"2026-01-02T03:04:05Z"})";

class FeedbackTest : public InProcessTest {
 protected:
  void SetUp() override {
    useTestProfile();
    mock.on("POST", kFeedbackPath, dataReply(kReceipt));
  }
};

TEST_F(FeedbackTest, SubmitSendsTheContentAndPrintsTheReceipt) {
  const InProcessResult r =
      run({"feedback", "submit", "--content", "  Too generic\n", "--account", "me", "--version", "v1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "✓ Feedback submitted\n  ID:       fb-42\n  Account:  me\n  Version:  v1\n");
  const RecordedRequest request = mock.onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, kFeedbackPath);
  EXPECT_EQ(request.header("Authorization"), "Bearer test-key");
  EXPECT_EQ(request.body, R"({"account":"me","content":"  Too generic\n","version":"v1"})");  // sent untrimmed
}

TEST_F(FeedbackTest, SubmitFailureIsWrapped) {
  mock.on("POST", kFeedbackPath, Reply(500, R"({"code":500,"msg":"boom"})"));
  const InProcessResult r = run({"feedback", "submit", "--content", "x", "--account", "me", "--version", "v1"});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Error: submit failed: ", 0), 0u) << r.err;
}

TEST_F(FeedbackTest, GroupPrintsItsHelp) {
  const InProcessResult r = run({"feedback"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Submit feedback to the ZANDO pipeline, or resend locally-stored feedback files."),
            std::string::npos);
  EXPECT_NE(r.out.find("resend"), std::string::npos);
  const InProcessResult root = run({"--help"});
  EXPECT_NE(root.out.find("feedback    Submit ZANDO feedback"), std::string::npos) << root.out;
}

}  // namespace
}  // namespace tovi::testing
