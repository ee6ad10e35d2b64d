// The program's frame end to end: version, help, global flags, errors and exit statuses.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

// The fixture adds nothing to CliTest; the cases use its run, mock, useTestProfile and onlyRequest
// as they stand.
class RootTest : public CliTest {};

// Besides --version, a bare call, a group without a subcommand and a group with an unknown word
// each print usage and exit 0 rather than failing, and no run reaches the mock.
TEST_F(RootTest, VersionAndHelp) {
  auto version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tovi-cli version v1.3.13\n");
  EXPECT_EQ(version.err, "");

  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"profile"}, {"profile", "nonsense"}}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Usage:"), std::string::npos);
  }
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(RootTest, RootHelpListsGroupsInOrderWithoutHiddenCommands) {
  // Headings are compared by their offsets in the help text, so the groups must come in this
  // order; the ASSERT stops the case when the first heading is missing, and the hidden gen-docs
  // must not appear at all.
  auto help = run({"--help"}).out;
  auto at = [&](const char* s) { return help.find(s); };
  ASSERT_NE(at("Quillmere:"), std::string::npos);
  EXPECT_LT(at("Quillmere:"), at("ZLT (Zeltmoor):"));
  EXPECT_LT(at("ZLT (Zeltmoor):"), at("Configuration:"));
  EXPECT_LT(at("Configuration:"), at("Additional Commands:"));
  EXPECT_EQ(at("gen-docs"), std::string::npos);
  EXPECT_NE(at("Use --output json for machine-readable output."), std::string::npos);
}

TEST_F(RootTest, OutputFormatIsCheckedBeforeAnyRequest) {
  useTestProfile();
  // The route is in place before the bad run, so an empty request list shows that the format check
  // ended the run before sending, not that nothing could answer.
  mock.on("GET", "/api/v1/apps/730", dataReply(R"({"appid":730})"));
  auto bad = run({"-o", "xml", "apps", "get", "730"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "Error: invalid --output \"xml\": must be one of table, json, yaml\n");
  EXPECT_TRUE(mock.requests().empty());

  // Upper case, the yml spelling and surrounding spaces are all accepted.
  for (const char* format : {"JSON", "yml", " yaml "}) {
    EXPECT_EQ(run({"-o", format, "apps", "get", "730"}).status, 0) << format;
  }
}

TEST_F(RootTest, FailuresEndInOneErrorLine) {
  struct Case {
    const char* name;
    Reply reply;
    std::string err;
  };
  // The route stays the same while its reply changes per case: a 200 body with an error key still
  // fails, a 200 body without data fails while decoding, and the request id header is printed
  // lower-cased in brackets.
  std::vector<Case> cases = {
      {"404 with detail", Reply{404, R"({"detail":"Not found"})", {{"X-Request-Id", "abc"}}},
       "Error: API error (404): Not found [x-request-id: abc]\n"},
      {"502 page", Reply{502, "<html>bad gateway</html>"}, "Error: API error (502): <html>bad gateway</html>\n"},
      {"in-band", Reply{200, R"({"error":"quota exceeded"})"},
       "Error: API error (in-band, HTTP 200): quota exceeded\n"},
      {"no data", Reply{200, R"({"appid":730})"},
       "Error: failed to unmarshal response into types.AppDetail: unexpected end of JSON input\n"},
  };
  // One profile serves every case, since it is set up once before the loop.
  useTestProfile();
  for (const auto& c : cases) {
    mock.on("GET", "/api/v1/apps/730", c.reply);
    auto r = run({"apps", "get", "730"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST_F(RootTest, ProfileAndTransportFailures) {
  // Before useTestProfile there is no profile at all, so the run fails before choosing one.
  auto none = run({"apps", "get", "730"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err,
            "Error: no profile specified and no profiles configured; use 'tovi-cli profile add' to add one\n");

  useTestProfile();
  // A -p naming a profile that does not exist fails and lists the ones that do, here only test.
  auto missing = run({"-p", "other", "apps", "get", "730"});
  EXPECT_EQ(missing.err, "Error: profile \"other\" not found; available profiles: [test]\n");
  EXPECT_TRUE(mock.requests().empty());

  // The override points at loopback port 1; whatever the transport error, it must be a single line
  // starting with the request prefix, checked by counting newlines.
  auto dead = run({"apps", "get", "730"}, {{"QUILLMERE_ENDPOINT_URL", "http://127.0.0.1:1/"}});
  EXPECT_EQ(dead.status, 1);
  EXPECT_EQ(dead.err.rfind("Error: request failed: ", 0), 0u) << dead.err;
  EXPECT_EQ(std::count(dead.err.begin(), dead.err.end(), '\n'), 1);
}

TEST_F(RootTest, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases = {
      {{"nosuch"}, "Error: unknown command \"nosuch\" for \"tovi-cli\"\n"},
      {{"apps", "get"}, "Error: accepts 1 arg(s), received 0\n"},
      {{"apps", "--bogus"}, "Error: unknown flag: --bogus\n"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// No flag leaves stderr empty, -v logs the request and response at INFO without the body, and -vv
// adds the body at DEBUG.
TEST_F(RootTest, VerbosityChoosesTheLogLevel) {
  useTestProfile();
  mock.on("GET", "/api/v1/apps/730", dataReply(R"({"appid":730})"));
  auto quiet = run({"apps", "get", "730"});
  EXPECT_EQ(quiet.err, "");

  auto info = run({"-v", "apps", "get", "730"});
  EXPECT_NE(info.err.find("level=INFO msg=\">  API request\" method=GET url="), std::string::npos) << info.err;
  EXPECT_NE(info.err.find("msg=\"<  API response\""), std::string::npos);
  EXPECT_EQ(info.err.find("response body"), std::string::npos);

  auto debug = run({"-vv", "apps", "get", "730"});
  EXPECT_NE(debug.err.find("level=DEBUG msg=\"<  response body\""), std::string::npos) << debug.err;
  // The key never reaches a log line.
  EXPECT_EQ(debug.err.find("test-key"), std::string::npos);
}

TEST_F(RootTest, AnEndpointWithoutHTTPSchemeSendsNothing) {
  useTestProfile();
  struct Case {
    std::string endpoint, err;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:1", "Error: failed to create request: missing protocol scheme in \"127.0.0.1:1/api/v1/apps/730\"\n"},
      {"ftp://127.0.0.1:1", "Error: failed to create request: unsupported protocol scheme \"ftp\"\n"},
  };
  for (const auto& c : cases) {
    auto r = run({"apps", "get", "730"}, {{"QUILLMERE_ENDPOINT_URL", c.endpoint}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(RootTest, EndpointOverrideDropsTrailingSlashes) {
  useTestProfile();
  mock.on("GET", "/api/v1/apps/730", dataReply(R"({"appid":730})"));
  // With two trailing slashes on the override, the request still arrives at /api/v1/apps/730, so
  // both slashes are dropped.
  auto r = run({"apps", "get", "730"}, {{"QUILLMERE_ENDPOINT_URL", mock.url() + "//"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mock.onlyRequest().path, "/api/v1/apps/730");
}

}  // namespace
}  // namespace tovi::testing
