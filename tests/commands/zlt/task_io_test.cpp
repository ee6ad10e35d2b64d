// Request bodies and request files: members re-sent exactly as written.
#include "commands/zlt/task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace tovi::zlt {
namespace {

namespace fs = std::filesystem;

// Each call to file rewrites req.json in the fixture's own temp directory.
class RequestFileTest : public ::testing::Test {
 protected:
  std::string file(const std::string& content) const {
    const std::string path = (dir / "req.json").string();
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

  // tmp must be declared before dir, which is initialised from tmp.path() in declaration order.
  tovi::testing::TempDir tmp;
  fs::path dir = tmp.path();
};

// Number text such as 19.990 and a number wider than 64 bits pass through unchanged, and the later
// "model" replaces the first. Top-level keys are sorted on output, while nested members keep their
// order.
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

// A top-level null yields an empty object, not an error.
TEST_F(RequestFileTest, NullGivesAnEmptyBody) { EXPECT_EQ(readRequestFile(file("null")).serialize(), "{}"); }

// The truncated-JSON case checks only that the message starts with the fixed prefix, using rfind
// from position 0.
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

// 0.5 is stored as the text "0.5". NaN cannot be written as JSON, so set throws with the serialise
// message.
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

}  // namespace
}  // namespace tovi::zlt
