// The ranks group: the query of `ranks get`, its table with the movement column, its JSON.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using RanksTest = GameDataTest;

// Every case is a GET to the same path, with the query keys sorted alphabetically. language
// defaults to English and is left out entirely when -l is empty, while range and type are sent
// even when empty. --released adds is_released=true, and --released=false sends false. Positional
// words after get are ignored.
TEST_F(RanksTest, GetSendsItsQuery) {
  struct Case {
    Args args;
    std::string query;
  };
  const std::vector<Case> cases = {
      {{"ranks", "get", "-t", "topselling", "-r", "weekly"}, "language=English&range=weekly&type=topselling"},
      {{"ranks", "get", "--type", "top_wishlist", "--range", "daily", "--released"},
       "is_released=true&language=English&range=daily&type=top_wishlist"},
      {{"ranks", "get", "-t", "x", "-r", "y", "--released=false", "-l", "French"},
       "is_released=false&language=French&range=y&type=x"},
      {{"ranks", "get", "-t", "", "-r", "", "-l", ""}, "range=&type="},
      {{"ranks", "get", "extra", "words", "-t", "mostplayed", "-r", "monthly"},
       "language=English&range=monthly&type=mostplayed"},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"GET", "/api/v1/ranks", c.query, ""});
  }
}

TEST_F(RanksTest, RequiredFlagsAreCheckedBeforeAnythingIsSent) {
  // All missing required flags are named in one message, in alphabetical order. When only one is
  // unset, the message names just that one.
  fails({"ranks", "get"}, "required flag(s) \"range\", \"type\" not set");
  fails({"ranks", "get", "-t", "topselling"}, "required flag(s) \"range\" not set");
  fails({"-p", "nosuch", "ranks", "get", "-t", "a", "-r", "b"},
        "profile \"nosuch\" not found; available profiles: [test]");
  EXPECT_TRUE(mock.requests().empty());
}

// The movement column is prev minus no. From 5 to 3 shows an up arrow with 2, and from 4 to 7 a
// down arrow with 3. An unchanged place shows a bar, and a missing prev or a prev of -1 leaves the
// cell blank. Scores print with one decimal, so 99.95 becomes 100.0, and a missing score prints
// 0.0.
TEST_F(RanksTest, TableShowsTheMovementSinceThePreviousPlace) {
  const Args args = {"ranks", "get", "-t", "a", "-r", "b"};
  EXPECT_EQ(printed(args, R"([{"steam_appid":10,"name":"Up","rank":{"no":3,"score":87.26,"prev":5}},)"
                          R"({"steam_appid":20,"name":"Down","rank":{"no":7,"score":0,"prev":4}},)"
                          R"({"steam_appid":30,"name":"Same","rank":{"no":4,"score":1.05,"prev":4}},)"
                          R"({"steam_appid":40,"name":"New","rank":{"no":1,"score":99.95}},)"
                          R"({"steam_appid":50,"name":"Odd","rank":{"no":2,"prev":-1}}])"),
            "rank  appid  name  score  \u0394\n"
            "3     10     Up    87.3   \u21912\n"
            "7     20     Down  0.0    \u21933\n"
            "4     30     Same  1.1    \u2500\n"
            "1     40     New   100.0  \n"
            "2     50     Odd   0.0    \n");
  // An empty list and a null answer both print only the header row.
  EXPECT_EQ(printed(args, "[]"), "rank  appid  name  score  \u0394\n");
  EXPECT_EQ(printed(args, "null"), "rank  appid  name  score  \u0394\n");
}

// JSON follows the record's field order and drops unknown keys like x. steam_appid, name, slug,
// capsule, is_self_publish and last_update_at are always written, and localized_name only when
// present. Inside rank, score is written even as 0, but prev is dropped when it is 0 or absent.
TEST_F(RanksTest, JSONKeepsFieldOrderAndOmissions) {
  const Args args = {"-o", "json", "ranks", "get", "-t", "a", "-r", "b"};
  EXPECT_EQ(printed(args, R"([{"rank":{"prev":0,"no":1,"score":2.5},"name":"G","steam_appid":7,"x":1},)"
                          R"({"localized_name":"L","rank":{"no":2,"prev":3},"is_self_publish":true}])"),
            "[\n  {\n    \"steam_appid\": 7,\n    \"name\": \"G\",\n    \"slug\": \"\",\n    \"capsule\": \"\",\n"
            "    \"is_self_publish\": false,\n    \"last_update_at\": 0,\n    \"rank\": {\n      \"no\": 1,\n"
            "      \"score\": 2.5\n    }\n  },\n  {\n    \"steam_appid\": 0,\n    \"name\": \"\",\n"
            "    \"slug\": \"\",\n    \"capsule\": \"\",\n    \"localized_name\": \"L\",\n"
            "    \"is_self_publish\": true,\n    \"last_update_at\": 0,\n    \"rank\": {\n      \"no\": 2,\n"
            "      \"score\": 0,\n      \"prev\": 3\n    }\n  }\n]\n");
  // A null answer is written back as null rather than as an empty list.
  EXPECT_EQ(printed(args, "null"), "null\n");
}

TEST_F(RanksTest, AnswersThatDoNotFitTheListFail) {
  const Args args = {"ranks", "get", "-t", "a", "-r", "b"};
  // The answer must be a JSON array, so an object fails to decode.
  data = "{}";
  fails(args,
        "failed to unmarshal response into types.AppRankList: cannot unmarshal object into value of type "
        "types.AppRankList");
  // rank.no must be a JSON number, so the string "1" fails against its int64 field.
  data = R"([{"rank":{"no":"1"}}])";
  fails(args,
        "failed to unmarshal response into types.AppRankList: cannot unmarshal string into field "
        "AppRank.rank.no of type int64");
}

}  // namespace
}  // namespace tovi::testing
