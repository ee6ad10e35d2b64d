// The meta group: the requests of get, all and lookup for each kind, their tables and
// JSON, the identifiers checked before the profile, and the built-in languages table.
#include <algorithm>

#include "commands/gamedata/game_data_test.h"

namespace tovi::testing {
namespace {

using MetaTest = GameDataTest;

// get posts the ids under a key named for the kind, with language in the body and English by
// default. The ids are trimmed, may carry a sign and keep duplicates, as " 19, 492" and "+5,-1,5"
// show. all is a GET with language in the query, and an empty value is still sent. lookup posts
// its single argument as a one-element names list without splitting on commas, so "Action, RPG"
// stays one name, and an empty name is accepted.
TEST_F(MetaTest, LookupsSendTheirRequest) {
  struct Case {
    Args args;
    std::string method, path, query, body;
  };
  const std::vector<Case> cases = {
      {{"meta", "genres", "get", "7,23", "-l", "French"},
       "POST",
       "/api/v1/genres",
       "",
       R"({"genre_ids":[7,23],"language":"French"})"},
      {{"meta", "categories", "get", " 19, 492"},
       "POST",
       "/api/v1/categories",
       "",
       R"({"category_ids":[19,492],"language":"English"})"},
      {{"meta", "tags", "get", "+5,-1,5", "--language", ""},
       "POST",
       "/api/v1/tags",
       "",
       R"({"language":"","tag_ids":[5,-1,5]})"},
      {{"meta", "categories", "all"}, "GET", "/api/v1/categories/all", "language=English", ""},
      {{"meta", "genres", "all", "-l", "Chinese (Simplified)"},
       "GET",
       "/api/v1/genres/all",
       "language=Chinese+%28Simplified%29",
       ""},
      {{"meta", "tags", "all", "-l", ""}, "GET", "/api/v1/tags/all", "language=", ""},
      {{"meta", "tags", "lookup", "Indie"},
       "POST",
       "/api/v1/tags/by-name",
       "",
       R"({"language":"English","names":["Indie"]})"},
      {{"meta", "genres", "lookup", "Action, RPG", "-l", "German"},
       "POST",
       "/api/v1/genres/by-name",
       "",
       R"({"language":"German","names":["Action, RPG"]})"},
      {{"meta", "categories", "lookup", ""},
       "POST",
       "/api/v1/categories/by-name",
       "",
       R"({"language":"English","names":[""]})"},
  };
  for (const auto& c : cases) {
    expectSent(c.args, {c.method, c.path, c.query, c.body});
  }
}

// Malformed id lists fail even with a missing profile, because parsing runs first. Well-formed
// ids, all and lookup report the missing profile instead.
TEST_F(MetaTest, IdentifiersAreCheckedBeforeTheProfile) {
  // Empty tokens, from a doubled or a trailing comma, give an error that ends right after the
  // colon.
  fails({"meta", "tags", "get", "1,,2"}, "invalid ID: ");
  fails({"meta", "genres", "get", "1,"}, "invalid ID: ");
  // Valid tokens are trimmed, but the rejected token is quoted untrimmed, hence the two spaces
  // before x.
  fails({"meta", "categories", "get", " x"}, "invalid ID:  x");
  fails({"-p", "nosuch", "meta", "genres", "get", "1,x"}, "invalid ID: x");
  const std::string noProfile = "profile \"nosuch\" not found; available profiles: [test]";
  fails({"-p", "nosuch", "meta", "genres", "get", "1,2"}, noProfile);
  fails({"-p", "nosuch", "meta", "genres", "all"}, noProfile);
  fails({"-p", "nosuch", "meta", "genres", "lookup", "x"}, noProfile);
  // all takes no arguments, so a stray one is reported as an unknown subcommand.
  fails({"meta", "tags", "all", "x"}, "unknown command \"x\" for \"tovi-cli meta tags all\"");
  fails({"meta", "tags", "lookup"}, "accepts 1 arg(s), received 0");
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(MetaTest, AnswersPrintTheirList) {
  struct Case {
    Args args;
    std::string data, out;
  };
  // Every kind prints an id and name table whose columns widen to the longest value. Null or an
  // empty list prints only the header, and a missing name prints blank. The capitalized "Tags" key
  // still fills the tags list, and a genres list in a tags answer is ignored. JSON writes id
  // before name, drops unknown keys like x and writes a null list as null. yaml writes the same
  // record as a block list.
  const std::vector<Case> cases = {
      {{"meta", "tags", "get", "1"}, "null", "id  name\n"},
      {{"meta", "genres", "all"}, R"({"genres":[]})", "id  name\n"},
      {{"meta", "categories", "lookup", "x"},
       R"({"categories":[{"id":2,"name":"Multi-player"},{"id":-1}]})",
       "id  name\n2   Multi-player\n-1  \n"},
      {{"meta", "tags", "all"},
       R"({"Tags":[{"id":492,"name":"Indie"}],"genres":[{"id":1}]})",
       "id   name\n492  Indie\n"},
      {{"-o", "json", "meta", "genres", "get", "1"}, "null", "{\n  \"genres\": null\n}\n"},
      {{"-o", "json", "meta", "tags", "lookup", "x"},
       R"({"tags":[{"name":"Indie","id":492,"x":1}]})",
       "{\n  \"tags\": [\n    {\n      \"id\": 492,\n      \"name\": \"Indie\"\n    }\n  ]\n}\n"},
      {{"-o", "yaml", "meta", "categories", "all"},
       R"({"categories":[{"id":2,"name":"MP"}]})",
       "categories:\n  - id: 2\n    name: MP\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.args, c.data), c.out) << joined(c.args);
}

TEST_F(MetaTest, AListOfAnotherKindFails) {
  // An object where the genres list belongs fails to decode, and the error names CategoryList as
  // that field's type.
  data = R"({"genres":{"id":1}})";
  fails({"meta", "genres", "lookup", "x"},
        "failed to unmarshal response into types.GenreByNameResponse: cannot unmarshal object into field "
        "GenreByNameResponse.genres of type types.CategoryList");
}

TEST_F(MetaTest, LanguagesNeedNoProfile) {
  // With no profiles configured, languages still succeeds because its table is built in. Only the
  // tags all at the end fails, for want of a profile.
  writeProfiles({});
  const InProcessResult table = run({"meta", "languages"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.rfind("Language               Native                 Alias\n"
                            "Arabic                 \u0627\u0644\u0639\u0631\u0628\u064a\u0629                ar\n",
                            0),
            0u)
      << table.out;
  // The 31 newlines are the header line plus 30 language rows.
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 31);
  EXPECT_NE(table.out.find("\nVietnamese             Ti\u1ebfng Vi\u1ec7t             vn\n"), std::string::npos)
      << table.out;

  // The JSON form writes each language as an object with code, native and alias in that order,
  // starting from the same first row as the table.
  const InProcessResult json = run({"-o", "json", "meta", "languages"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("[\n  {\n    \"code\": \"Arabic\",\n    \"native\": "
                           "\"\u0627\u0644\u0639\u0631\u0628\u064a\u0629\",\n    \"alias\": \"ar\"\n  },\n",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("    \"code\": \"Spanish-Latin America\",\n    \"native\": "
                          "\"Espa\u00f1ol-Latinoam\u00e9rica\",\n    \"alias\": \"es-419\"\n"),
            std::string::npos);
  fails({"meta", "tags", "all"},
        "no profile specified and no profiles configured; use 'tovi-cli profile add' to add one");
  EXPECT_TRUE(mock.requests().empty());
}

TEST_F(MetaTest, GroupsPrintTheirHelp) {
  const InProcessResult meta = run({"meta"});
  EXPECT_EQ(meta.status, 0);
  EXPECT_EQ(meta.out.rfind("Query Steam categories, genres, tags, and other metadata.\n", 0), 0u) << meta.out;
  // The meta help lists its four subcommands with their descriptions aligned in one column.
  for (const char* line :
       {"  categories  Query game categories\n", "  genres      Query game genres\n",
        "  languages   List supported language codes for --language\n", "  tags        Query game tags\n"})
    EXPECT_NE(meta.out.find(line), std::string::npos) << line;

  const InProcessResult genres = run({"meta", "genres"});
  EXPECT_EQ(genres.status, 0);
  // Each kind's help starts with that kind's short description and then lists all, get and lookup.
  EXPECT_EQ(genres.out.rfind("Query game genres\n", 0), 0u) << genres.out;
  for (const char* line :
       {"  all         Get all genres\n", "  get         Get genres by ID\n", "  lookup      Find genres by name\n"})
    EXPECT_NE(genres.out.find(line), std::string::npos) << line;
  EXPECT_TRUE(mock.requests().empty());
}

}  // namespace
}  // namespace tovi::testing
