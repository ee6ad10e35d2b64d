// Answers a hostile or careless service might send, and outputs that cannot be written:
// what reaches the terminal, which numbers survive, how deep a document may be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace tovi::testing {
namespace {

class HostileAnswerTest : public CliTest {
 protected:
  void SetUp() override { useTestProfile(); }

  // `zlt tasks cancel 1` prints the answer's "data" as it is, in any format.
  RunResult cancel(const std::string& dataJSON, const std::vector<std::string>& flags = {}) {
    return cancel(dataJSON, flags, RunOptions());
  }
  RunResult cancel(const std::string& dataJSON, const std::vector<std::string>& flags, const RunOptions& options) {
    MockService service;
    service.on("DELETE", "/api/v1/zlt/tasks/1", dataReply(dataJSON));
    std::vector<std::string> args = {"zlt", "tasks", "cancel", "1"};
    args.insert(args.end(), flags.begin(), flags.end());
    return run(args, {{"QUILLMERE_ENDPOINT_URL", service.url()}}, options);
  }
};

TEST_F(HostileAnswerTest, TablesShowControlCharactersEscaped) {
  struct Case {
    std::string data;
    std::string table;
  };
  const std::vector<Case> cases = {
      // Clear screen, window title, a carriage return forging a line, DEL, and C1 CSI.
      {R"({"name":"a\u001b[2Jb\u001b]0;owned\u0007c\rd\u007fe\u009bf"})",
       "name:  a\\u001b[2Jb\\u001b]0;owned\\u0007c\\u000dd\\u007fe\\u009bf\n"},
      // The same bytes sent unescaped where JSON allows them, and text that stays as it is.
      {"{\"name\":\"x\x7fy\xc2\x9bz \xc3\xa9\xe6\x97\xa5\"}", "name:  x\\u007fy\\u009bz \xc3\xa9\xe6\x97\xa5\n"},
      // Member names and list cells are cells too.
      {R"({"data":[{"n\u001b":"v\u0008"}]})", "n\\u001b\nv\\u0008\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = cancel(c.data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.table) << c.data;
  }
  // JSON stays exact, DEL and C1 controls escaped as the others, whether sent escaped or not.
  const RunResult json = cancel(R"({"name":"a\u001b[2J"})", {"-o", "json"});
  EXPECT_EQ(json.out, "{\n  \"name\": \"a\\u001b[2J\"\n}\n");
  const RunResult c1 = cancel("{\"name\":\"a\\u009b\xc2\x85\x7f\",\"\xc2\x9bk\":1}", {"-o", "json"});
  EXPECT_EQ(c1.out, "{\n  \"name\": \"a\\u009b\\u0085\\u007f\",\n  \"\\u009bk\": 1\n}\n");
}

TEST_F(HostileAnswerTest, AnAnswerThatIsNotJSONShowsControlCharactersEscaped) {
  // A window title, a colour, a carriage return and a C1 control; the line breaks stay.
  mock.on("GET", "/api/v1/zlt/ask/92", Reply{200, "\x1b]0;pwned\x07\x1b[31mRED\nline two\r\xc2\x9b\tend"});
  for (const std::string format : {"table", "json", "yaml"}) {
    const RunResult r = run({"-o", format, "zlt", "ask", "result", "92"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\\u001b]0;pwned\\u0007\\u001b[31mRED\nline two\\u000d\\u009b\tend\n") << format;
  }
}

TEST_F(HostileAnswerTest, TheErrorLineShowsControlCharactersEscaped) {
  mock.on("DELETE", "/api/v1/zlt/tasks/1", Reply{502, "<html>\x1b]0;owned\x07\r\x1b[1A</html>"});
  const RunResult r = run({"zlt", "tasks", "cancel", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: API error (502): <html>\\u001b]0;owned\\u0007\\u000d\\u001b[1A</html>\n");
}

TEST_F(HostileAnswerTest, IntegerLiteralsAreNeverAltered) {
  struct Case {
    std::vector<std::string> flags;
    std::string out;
  };
  const std::string data =
      R"({"task_id":76561198012345679,"big":-123456789012345678901234567890,"round":1e21,"pi":3.5,"tiny":1e-400,"count":730})";
  const std::vector<Case> cases = {
      {{"-o", "json"},
       "{\n  \"big\": -123456789012345678901234567890,\n  \"count\": 730,\n  \"pi\": 3.5,\n  \"round\": 1e+21,\n"
       "  \"task_id\": 76561198012345679,\n  \"tiny\": 0\n}\n"},
      {{"-o", "yaml"},
       "big: -123456789012345678901234567890\ncount: 730\npi: 3.5\nround: 1e+21\ntask_id: 76561198012345679\ntiny: "
       "0\n"},
      {{},
       "task_id:  76561198012345679\nbig:      -123456789012345678901234567890\nround:    1e+21\npi:       3.5\n"
       "tiny:     0\ncount:    730\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = cancel(data, c.flags);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(HostileAnswerTest, EveryFormatHandlesTheDeepestDocumentAtASmallStack) {
  // The reader's limit: the envelope's object and 9,999 lists inside it.
  const std::size_t depth = 9999;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  RunOptions smallStack;
  smallStack.stackKiB = 1024;
  RunOptions toNull = smallStack;
  toNull.stdoutPath = "/dev/null";
  for (const char* format : {"json", "yaml"}) {
    const RunResult r = cancel(nested, {"-o", format}, toNull);
    EXPECT_EQ(r.status, 0) << format << ": " << r.err;
    EXPECT_EQ(r.err, "");
  }
  // In a table the lists are one cell of a member, one level further in.
  const std::string cell = std::string(depth - 1, '[') + std::string(depth - 1, ']');
  const RunResult table = cancel(R"({"deep":)" + cell + "}", {}, smallStack);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out, "deep:  " + cell + "\n");
}

TEST_F(HostileAnswerTest, AFailedWriteIsAnErrorInEveryFormat) {
  // A small answer, and one whose megabytes of items are printed on several threads.
  std::string items;
  while (items.size() < (std::size_t{3} << 20)) items += R"({"b":[1,2.50],"a":"x"},)";
  for (const std::string& data :
       {std::string(R"({"status":"cancelled"})"), R"({"status":"cancelled","items":[)" + items + "0]}"}) {
    RunOptions full;
    full.stdoutPath = "/dev/full";
    for (const std::vector<std::string>& flags : {std::vector<std::string>{}, {"-o", "json"}, {"-o", "yaml"}}) {
      const RunResult r = cancel(data, flags, full);
      EXPECT_EQ(r.status, 1) << flags.size();
      EXPECT_EQ(r.err, "Error: write error: No space left on device\n");
    }
    // A reader that has gone ends the program by SIGPIPE, quietly, as with other tools.
    RunOptions closed;
    closed.stdoutClosed = true;
    for (const std::vector<std::string>& flags : {std::vector<std::string>{}, {"-o", "json"}}) {
      const RunResult piped = cancel(data, flags, closed);
      EXPECT_EQ(piped.status, 128 + SIGPIPE);
      EXPECT_EQ(piped.err, "");
    }
  }
}

TEST_F(HostileAnswerTest, InBandErrorsAreFoundWhateverTheirSpacing) {
  struct Case {
    std::string body;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {R"({"error":"quota"})", 1, "Error: API error (in-band, HTTP 200): quota\n"},
      {"{ \"data\" : { \"\\u0065rror\" : \"quota\" } }\r\n", 1, "Error: API error (in-band, HTTP 200): quota\n"},
      {R"({"data":{"status":"done","note":"error"}})", 0, ""},
      {R"({"data":{"error":"quota","more":"x"}})", 0, ""},
  };
  for (const auto& c : cases) {
    MockService service;
    service.on("DELETE", "/api/v1/zlt/tasks/1", Reply{200, c.body});
    const RunResult r = run({"zlt", "tasks", "cancel", "1"}, {{"QUILLMERE_ENDPOINT_URL", service.url()}});
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.err, c.err) << c.body;
  }
}

}  // namespace
}  // namespace tovi::testing
