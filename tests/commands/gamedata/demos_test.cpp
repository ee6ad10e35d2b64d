// The demos group: the request each command sends, its tables and JSON, and its checks.
#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using DemosTest = GameDataTest;

// Each case checks that the command sends exactly one GET with no body. The id is percent-escaped
// as a path segment, so "a/b c" becomes a%2Fb%20c. The language goes in the query form-encoded,
// with a space as + and the parentheses as %28 and %29. localized defaults to English, and an
// explicit empty --language is still sent as "language=" rather than dropped. localized-names
// sends no query at all.
TEST_F(DemosTest, QueriesSendTheirPathAndQuery) {
  struct Case {
    Args args;
    std::string path, query;
  };
  const std::vector<Case> cases = {
      {{"demos", "get", "123"}, "/api/v1/demos/123", ""},
      {{"demos", "get", "a/b c"}, "/api/v1/demos/a%2Fb%20c", ""},
      {{"demos", "localized", "123"}, "/api/v1/demos/123/localized", "language=English"},
      {{"demos", "localized", "123", "-l", "Chinese (Simplified)"},
       "/api/v1/demos/123/localized",
       "language=Chinese+%28Simplified%29"},
      {{"demos", "localized", "123", "--language", ""}, "/api/v1/demos/123/localized", "language="},
      {{"demos", "localized-names", "123"}, "/api/v1/demos/123/localized-names", ""},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"GET", c.path, c.query, ""});
  }
}

// Each case expects one POST with no query and exactly this body, whose keys come out in
// alphabetical order whatever order the flags were given in.
TEST_F(DemosTest, ListsAndSearchesPostTheirBody) {
  struct Case {
    Args args;
    std::string path, body;
  };
  // batch trims the spaces around each id and keeps duplicates, so "1, 2,3" gives [1,2,3] and
  // "7,7" gives [7,7]. search always sends language, limit and query, even when they are empty or
  // zero, and defaults to English and 20. list defaults to sort_by app_id and sort_order DESC. An
  // empty --sort or --order drops that key, so with both empty the body is {}. Other filters
  // appear only when given: --released=false still sends is_released, repeated --tag-ids join into
  // one array, a negative --page passes unchecked, and an empty --publisher is left out.
  const std::vector<Case> cases = {
      {{"demos", "batch", "1, 2,3"}, "/api/v1/demos/batch", R"({"appids":[1,2,3]})"},
      {{"demos", "batch", "7,7"}, "/api/v1/demos/batch", R"({"appids":[7,7]})"},
      {{"demos", "search", "portal"}, "/api/v1/demos/search", R"({"language":"English","limit":20,"query":"portal"})"},
      {{"demos", "search", "", "-l", "", "--limit", "0"},
       "/api/v1/demos/search",
       R"({"language":"","limit":0,"query":""})"},
      {{"demos", "list"}, "/api/v1/demos/list", R"({"sort_by":"app_id","sort_order":"DESC"})"},
      {{"demos", "list", "--sort", "", "--order", ""}, "/api/v1/demos/list", "{}"},
      {{"demos", "list", "--released=false"},
       "/api/v1/demos/list",
       R"({"is_released":false,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"demos", "list", "--free", "--tag-ids", "1,2", "--tag-ids", "3", "--genre-ids", "9"},
       "/api/v1/demos/list",
       R"({"genre_ids":[9],"is_free":true,"sort_by":"app_id","sort_order":"DESC","tag_ids":[1,2,3]})"},
      {{"demos", "list", "--page-size", "20", "--page", "0"},
       "/api/v1/demos/list",
       R"({"page":0,"page_size":20,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"demos", "list", "--page-size", "1", "--page", "-4"},
       "/api/v1/demos/list",
       R"({"page":-4,"page_size":1,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"demos", "list", "--page-size", "100"},
       "/api/v1/demos/list",
       R"({"page_size":100,"sort_by":"app_id","sort_order":"DESC"})"},
      {{"demos", "list", "--developer", "V", "--publisher", "", "--date-start", "2024", "--date-end", "x", "--sort",
        "name", "--order", "ASC"},
       "/api/v1/demos/list",
       R"({"developer":"V","release_date_end":"x","release_date_start":"2024","sort_by":"name","sort_order":"ASC"})"},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {"POST", c.path, "", c.body});
  }
}

// None of these refusals may reach the service, which the empty request log at the end confirms.
TEST_F(DemosTest, ChecksFailBeforeAnythingIsSent) {
  // An empty token between two commas is rejected, and the message quotes it as it is, so the
  // message ends right after the colon.
  fails({"demos", "batch", "1,,2"}, "invalid appid: ");
  // The bad token is reported untrimmed, with its two leading spaces, even though valid tokens are
  // trimmed before parsing.
  fails({"demos", "batch", "1,  x"}, "invalid appid:   x");
  // A trailing comma leaves an empty last token, so it fails the same way as a doubled comma.
  fails({"demos", "batch", "1,"}, "invalid appid: ");
  // --page-size is bounded to 1 through 100 inclusive. Both values just outside fail here, while 1
  // and 100 pass in the list cases above.
  fails({"demos", "list", "--page-size", "0"}, "--page-size must be in [1, 100], got 0");
  fails({"demos", "list", "--page-size", "101"}, "--page-size must be in [1, 100], got 101");
  fails({"demos", "get", ""}, "app id must not be empty");
  fails({"demos", "get"}, "accepts 1 arg(s), received 0");
  // list takes no positional arguments, so a stray word is reported as an unknown subcommand of
  // list.
  fails({"demos", "list", "x"}, "unknown command \"x\" for \"tovi-cli demos list\"");
  // A profile error comes before the command's own checks.
  fails({"-p", "nosuch", "demos", "batch", "x"}, "profile \"nosuch\" not found; available profiles: [test]");
  fails({"-p", "nosuch", "demos", "list", "--page-size", "0"},
        "profile \"nosuch\" not found; available profiles: [test]");
  EXPECT_TRUE(mock.requests().empty());
}

// One full demo record shared by the get, batch and JSON cases. It carries type, header_image,
// screenshots and a null trailers, which the table leaves out but the JSON writes back.
constexpr const char* kDemo =
    R"({"appid":5,"name":"Demo","type":1,"developers":["A","B C"],"header_image":"h","is_free":false,)"
    R"("is_early_access":true,"release_date":"2024-03-05T18:00:00-08:00","platforms":["windows","linux"],)"
    R"("tag_ids":[19,492],"base_appid":4,"screenshots":[{"id":1}],"trailers":null})";

TEST_F(DemosTest, RecordsPrintTheirTables) {
  struct Case {
    Args args;
    std::string data, out;
  };
  // The get table lists a fixed set of fields, with unset strings blank and unset lists as []. An
  // RFC 3339 release_date is shown as its UTC day: 18:00 at -08:00 falls on the next day in UTC,
  // so the table shows the day after the one in the string. A date in any other form is printed
  // verbatim. An absent is_free or base_appid prints -, but an absent is_early_access prints
  // false. localized collapses inner whitespace and trims the ends, so "  Un\n\tjeu  " becomes "Un
  // jeu". search shows a missing relevance_score as 0, and an empty list prints only the header.
  const std::vector<Case> cases = {
      {{"demos", "get", "5"},
       kDemo,
       "Field            Value\nappid            5\nname             Demo\ndevelopers       [A B C]\n"
       "publishers       []\nis_free          false\nis_early_access  true\nrelease_date     2024-03-06\n"
       "platforms        [windows linux]\ntag_ids          [19 492]\nbase_appid       4\n"},
      {{"demos", "get", "5"},
       R"({"appid":5,"release_date":"Mar 5, 2024"})",
       "Field            Value\nappid            5\nname             \ndevelopers       []\npublishers       []\n"
       "is_free          -\nis_early_access  false\nrelease_date     Mar 5, 2024\nplatforms        []\n"
       "tag_ids          []\nbase_appid       -\n"},
      {{"demos", "batch", "5,6"},
       std::string("[") + kDemo + R"(,{"appid":6,"name":"Other","is_free":true}])",
       "appid  name   free   release_date\n5      Demo   false  2024-03-06\n6      Other  true   -\n"},
      {{"demos", "batch", "5"}, "[]", "appid  name  free  release_date\n"},
      {{"demos", "list"},
       R"({"total":250,"page":3,"size":1,"demos":[{"appid":9,"name":"N","release_date":"2024-01-01T00:00:00Z"}]})",
       "appid  name  free  release_date\n9      N     -     2024-01-01\n"},
      {{"demos", "search", "x"},
       R"({"query":"x","total":2,"demos":[{"appid":1,"name":"A","relevance_score":90},{"appid":2,"name":"B"}]})",
       "appid  name  score\n1      A     90\n2      B     0\n"},
      {{"demos", "localized", "5"},
       R"({"appid":5,"language":"French","name":"Démo","about_the_game":"  Un\n\tjeu  "})",
       "Field                 Value\nappid                 5\nlanguage              French\nname                  "
       "Démo\n"
       "about_the_game        Un jeu\ndetailed_description  -\n"},
      {{"demos", "localized-names", "5"},
       R"([{"language":"French","name":"Démo"},{"language":"English","name":"Demo"}])",
       "Language  Name\nFrench    Démo\nEnglish   Demo\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

// JSON output follows the record's own field order, not the order of the answer's keys.
TEST_F(DemosTest, JSONKeepsFieldOrderAndOmissions) {
  struct Case {
    Args args;
    std::string data, out;
  };
  // appid, name and is_early_access are written even at their zero values. The other get fields,
  // such as is_free, base_appid and an empty developers list, are left out when null or empty. The
  // keys of a free-form object like assets keep the answer's order, b before a. A list answer
  // without demos writes demos as null. search keeps a base_appid of 0 that the answer did send. A
  // bare null answer prints null.
  const std::vector<Case> cases = {
      {{"-o", "json", "demos", "get", "5"},
       kDemo,
       "{\n  \"appid\": 5,\n  \"name\": \"Demo\",\n  \"type\": 1,\n  \"developers\": [\n    \"A\",\n    \"B C\"\n  ],\n"
       "  \"header_image\": \"h\",\n  \"is_free\": false,\n  \"is_early_access\": true,\n"
       "  \"release_date\": \"2024-03-05T18:00:00-08:00\",\n  \"platforms\": [\n    \"windows\",\n    \"linux\"\n  ],\n"
       "  \"tag_ids\": [\n    19,\n    492\n  ],\n  \"base_appid\": 4,\n  \"screenshots\": [\n    {\n"
       "      \"id\": 1\n    }\n  ],\n  \"trailers\": null\n}\n"},
      {{"-o", "json", "demos", "get", "5"},
       R"({"is_free":null,"base_appid":null,"developers":[]})",
       "{\n  \"appid\": 0,\n  \"name\": \"\",\n  \"is_early_access\": false\n}\n"},
      {{"-o", "json", "demos", "list"},
       R"({"total":3})",
       "{\n  \"total\": 3,\n  \"page\": 0,\n  \"size\": 0,\n  \"demos\": null\n}\n"},
      {{"-o", "json", "demos", "search", "x"},
       R"({"demos":[{"appid":1,"base_appid":0}]})",
       "{\n  \"query\": \"\",\n  \"total\": 0,\n  \"demos\": [\n    {\n      \"appid\": 1,\n      \"name\": \"\",\n"
       "      \"base_appid\": 0,\n      \"relevance_score\": 0\n    }\n  ]\n}\n"},
      {{"-o", "json", "demos", "localized", "5"},
       R"({"assets":{"b":1,"a":[]}})",
       "{\n  \"appid\": 0,\n  \"language\": \"\",\n  \"name\": \"\",\n  \"assets\": {\n    \"b\": 1,\n"
       "    \"a\": []\n  }\n}\n"},
      {{"-o", "json", "demos", "localized-names", "5"}, "null", "null\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

TEST_F(DemosTest, AnswersThatDoNotFitTheRecordFail) {
  // 2147483648 is one more than the largest int32, so decoding page fails, and the error names the
  // record type and the field.
  data = R"({"page":2147483648})";
  fails({"demos", "list"},
        "failed to unmarshal response into types.MCPDemoListResponse: cannot unmarshal number 2147483648 into field "
        "MCPDemoListResponse.page of type int32");
  // batch expects a JSON array, so an object answer fails to decode even when it is empty.
  data = "{}";
  fails({"demos", "batch", "1"},
        "failed to unmarshal response into types.MCPDemoBasicList: cannot unmarshal object into value of type "
        "types.MCPDemoBasicList");
}

TEST_F(DemosTest, GroupPrintsItsHelp) {
  const InProcessResult r = run({"demos"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Query Steam Demo info (experimental feature).\n", 0), 0u) << r.out;
  std::size_t at = 0;
  // Each search starts where the previous name was found, so the subcommands must appear in this
  // alphabetical order. Each must be indented by two spaces, and the trailing space keeps a name
  // from matching the start of a longer one.
  for (const char* name : {"batch ", "get ", "list ", "localized ", "localized-names ", "search "}) {
    at = r.out.find(std::string("  ") + name, at);
    EXPECT_NE(at, std::string::npos) << name;
  }
}

}  // namespace
}  // namespace tovi::testing
