// Request bodies and request files (members re-sent exactly as written), the task file and
// result files.
#include "commands/zlt/task/task_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_context.h"

namespace tovi::commands::zlt::task {
namespace {

namespace fs = std::filesystem;

// Each call to file rewrites the same req.json in a fresh temp directory per test.
class RequestFileTest : public ::testing::Test {
 protected:
  std::string file(const std::string& content) const {
    const std::string path = (dir / "req.json").string();
    // Binary mode keeps the bytes exactly as given, line ends included.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The error text of reading the file, "" when it reads.
  static std::string failure(const std::string& path) {
    try {
      readRequestFile(path);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  // tmp is declared before dir because members are initialised in declaration order, and dir reads
  // tmp.path().
  tovi::testing::TempDir tmp;
  fs::path dir = tmp.path();
};

// Members keep their source text: 19.990 is not shortened, and an integer too large for 64 bits
// survives. Of the two "model" members the second wins. Serialising sorts the top-level keys and
// drops whitespace, while the nested object keeps b before a.
TEST_F(RequestFileTest, MembersKeepTheirTextAndTheLastDuplicateWins) {
  const client::Body body = readRequestFile(file(R"({
    "reference_games": [730, 12345678901234567890123],
    "gdd_price": 19.990,
    "model": "first",
    "nested": {"b": 1, "a": [true, null]},
    "model": "second"
  })"));
  EXPECT_EQ(*body.raw("gdd_price"), "19.990");
  EXPECT_EQ(body.raw("absent"), nullptr);
  EXPECT_EQ(body.serialize(), R"({"gdd_price":19.990,"model":"second","nested":{"b":1,"a":[true,null]},)"
                              R"("reference_games":[730,12345678901234567890123]})");
}

// A top-level JSON null reads as a body with no members.
TEST_F(RequestFileTest, NullGivesAnEmptyBody) { EXPECT_EQ(readRequestFile(file("null")).serialize(), "{}"); }

// A missing file reports the open error inside the read message. A top-level array is refused with
// an unmarshal message. For truncated JSON only the prefix is fixed: rfind at position 0 returning
// 0 means the text starts with it.
TEST_F(RequestFileTest, Failures) {
  const std::string missing = (dir / "nope.json").string();
  EXPECT_EQ(failure(missing),
            "cannot read --request-file " + missing + ": open " + missing + ": no such file or directory");
  const std::string list = file("[1, 2]");
  EXPECT_EQ(failure(list), "invalid JSON in --request-file " + list +
                               ": cannot unmarshal array into value of type "
                               "map[string]interface {}");
  const std::string broken = file("{\"a\": ");
  EXPECT_EQ(failure(broken).rfind("invalid JSON in --request-file " + broken + ": ", 0), 0u) << failure(broken);
}

// A request file may be a pipe (as <(...) gives): read as a stream to its end, within the bound.
TEST_F(RequestFileTest, APipeIsReadWithinTheBound) {
  const std::string fifo = (dir / "req.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string content;
    std::string failure;
  };
  // The second case is one byte over kRequestFileLimit, so the read must fail with the 64 MiB
  // message rather than read it all.
  const std::vector<Case> cases = {
      {R"({"questions": ["q"]})", ""},
      {std::string(kRequestFileLimit + 1, ' '), "cannot read --request-file " + fifo + ": larger than 64 MiB"},
  };
  // The reader stops at the bound: the writer then meets a pipe without reader.
  const auto oldPipeAction = ::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread while this thread reads.
    std::thread writer([&] {
      std::ofstream out(fifo, std::ios::binary);
      out << c.content;
    });
    std::string error;
    client::Body body;
    try {
      body = readRequestFile(fifo);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // The join comes after the read, since the writer can only finish once the reader has opened
    // and drained or dropped the pipe.
    writer.join();
    EXPECT_EQ(error, c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(body.serialize(), R"({"questions":["q"]})");
    }
  }
  ::signal(SIGPIPE, oldPipeAction);
}

// Setting a double stores its JSON text, so 0.5 reads back as "0.5". NaN has no JSON form and set
// throws.
TEST(RequestBodyTest, NumbersJSONCannotHoldAreRefused) {
  client::Body body;
  body.set("x", 0.5);
  EXPECT_EQ(*body.raw("x"), "0.5");
  try {
    body.set("y", std::nan(""));
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "failed to serialize request body: unsupported value: NaN");
  }
}

class FilesTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The mode keeps only the permission bits. The result of stat is not checked, so a missing path
  // reads as mode 0.
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }

  tovi::testing::TempDir tmp;
  fs::path dir = tmp.path();
  tovi::testing::StreamContext streams;
};

// The task file is written as _task.json in the directory of the out path. Keys are sorted, the
// indent is two spaces, and there is no trailing newline, as regex_match covers the whole content.
TEST_F(FilesTest, TaskFileBesideTheOutPath) {
  const std::chrono::system_clock::time_point submitted{std::chrono::milliseconds(1798761600750)};
  writeTaskJSON((dir / "run1.json").string(), 42, "req.json", submitted);
  const std::string content = read(dir / "_task.json");
  const std::regex shape(R"(\{\n  "request_file": "req.json",\n  "submitted_at": (\d+),\n  "task_id": 42\n\})");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(content, m, shape)) << content;
  // 1798761600750 ms becomes 1798761600: the 750 ms are dropped, not rounded.
  EXPECT_EQ(std::stoll(m[1]), 1798761600);  // whole seconds
  EXPECT_EQ(mode(dir / "_task.json"), 0644u);
}

// An empty out path and a missing parent directory neither throw nor create anything.
TEST_F(FilesTest, TaskFileFailuresAreIgnored) {
  writeTaskJSON("", 1, "", {});
  writeTaskJSON((dir / "missing" / "run1.json").string(), 1, "", {});
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_TRUE(fs::is_empty(dir));
}

// The answer bytes are written unchanged, spacing and big integers included. Missing parent
// directories are created, and one "wrote" line goes to stderr.
TEST_F(FilesTest, ResultFileHoldsTheAnswerBytes) {
  const std::string answer = "{\"data\" : [1,\n 2], \"big\": 12345678901234567890123}";
  const fs::path out = dir / "results" / "deep" / "r.json";
  writeResultOut(streams.context, answer, out.string());
  EXPECT_EQ(streams.takeErr(), "[ZLT_RUN] wrote " + out.string() + "\n");
  EXPECT_EQ(read(out), answer);
  EXPECT_EQ(mode(out), 0644u);
  // umask can only be read by setting it, so it is set to 0 and at once restored. Created
  // directories get 0755 less that mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode(dir / "results"), 0755u & ~static_cast<unsigned>(mask));

  writeResultOut(streams.context, "{}", out.string());
  EXPECT_EQ(read(out), "{}") << "an earlier file is replaced";
}

// A regular file where a parent directory belongs fails at mkdir. A directory at the target fails
// at rename. Neither prints the "wrote" line.
TEST_F(FilesTest, ResultFileFailures) {
  std::ofstream(dir / "plain") << "x";
  const std::string under = (dir / "plain" / "r.json").string();
  try {
    writeResultOut(streams.context, "{}", under);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create output dir: mkdir " + (dir / "plain").string() + ": not a directory");
  }
  fs::create_directory(dir / "taken.json");
  try {
    writeResultOut(streams.context, "{}", (dir / "taken.json").string());
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write output: rename " + (dir / "taken.json").string() + ": is a directory");
  }
  EXPECT_EQ(streams.takeErr(), "") << "no wrote line without the file";
}

}  // namespace
}  // namespace tovi::commands::zlt::task
