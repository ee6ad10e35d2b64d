// config.yaml as text: what the reader takes from it, and what the writer's text reads back as.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "profile/config_reader.h"
#include "profile/config_writer.h"

namespace tovi::profile {
namespace {

// "default | name=key name=key ...", or the error text.
std::string described(const std::string& text) {
  try {
    const Config config = parseConfig(text);
    std::string out = config.defaultProfile + " |";
    for (const auto& [name, profile] : config.profiles) out += " " + name + "=" + profile.apiKey;
    return out;
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ParseConfig, Reads) {
  const std::pair<std::string, std::string> cases[] = {
      {"", " |"},
      {"# only a comment\n", " |"},
      {"---\n...\n", " |"},
      {"~\n", " |"},
      {"default_profile: ~\nprofiles: null\n", " |"},
      {"profiles: {a: {api_key: k}, b: , ~: {api_key: e}}\n", " | =e a=k b="},
      {"default_profile: !!str 730\nprofiles: {'730': {api_key: \"tr\\x75e\"}}\n", "730 | 730=true"},
      {"default_profile: |\n  a\n  b\n", "a\nb\n |"},
      // Aliases share their node; an anchor counts from the end of its node on.
      {"keys: &k {api_key: shared}\nname: &n b\nprofiles: {a: *k, *n : *k}\ndefault_profile: *n\n",
       "b | a=shared b=shared"},
      // Unknown keys are ignored however they are shaped; the same key may recur in other mappings.
      {"colour: [1, {x: y}]\nprofiles:\n  a:\n    api_key: k\n    url: {a: 1}\n  b:\n    api_key: j\n", " | a=k b=j"},
      {"\"<<\": x\nprofiles: {a: {api_key: \"<<\"}}\n", " | a=<<"},
      // 64 levels, the top mapping's included.
      {"deep: " + std::string(63, '[') + std::string(63, ']') + "\nprofiles: {a: {api_key: k}}\n", " | a=k"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(described(text), want) << text;
}

TEST(ParseConfig, Refuses) {
  const std::pair<std::string, std::string> cases[] = {
      {"- a\n", "line 1: expected a mapping"},
      {"default_profile: [a]\n", "line 1: expected a text"},
      {"profiles: [a, b]\n", "line 1: expected a mapping"},
      {"profiles: {a: k}\n", "line 1: expected a mapping"},
      {"profiles: {a: {api_key: {}}}\n", "line 1: expected a text"},
      {"? [a]\n: b\n", "line 1: expected a text"},
      {"seq: &s [a]\nprofiles: {*s : {}}\n", "line 2: expected a text"},
      {"a: 1\n\"a\": 2\n", "line 2: key \"a\" is listed twice"},
      {"profiles: {~: {}, \"\": {}}\n", "line 1: profile \"\" is listed twice"},
      {"list:\n  - {a: 1}\n  - {b: 1, b: 2}\n", "line 3: key \"b\" is listed twice"},
      {"profiles:\n  a:\n    <<: {api_key: k}\n", "line 3: merge keys (<<) are not supported"},
      {"a: 1\n---\nb: 2\n", "more than one YAML document"},
      {"profiles: {a: {api_key: 'k}}\n", "a quoted text is not closed"},
      {"a: \"\\q\"\n", "line 1: found unknown escape character while parsing a quoted scalar"},
      {"a: 1\nb: \xc3\n", "line 2: invalid trailing UTF-8 octet"},
      {std::string("a: 1\nb\0: 2\n", 11), "line 2: NUL byte"},
      // Refused where the limit is passed, before the scanner works through the rest.
      {"a: 1\nb: " + std::string(64, '['), "line 2: nested deeper than 64 levels"},
      {"profiles: " + std::string(100000, '['), "line 1: nested deeper than 64 levels"},
      {repeated("{a: ", 60000), "line 1: nested deeper than 64 levels"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(described(text), want) << text.substr(0, 80);
}

// yaml-cpp writes some characters raw that a YAML reader refuses (DEL, C1 controls) or takes as a
// line break (NEL, LS, PS); such texts are written escaped.
TEST(SerializeConfig, EveryTextReadsBack) {
  const std::vector<std::string> texts = {
      "",
      "plain",
      "730",
      "true",
      "~",
      "<<",
      " lead",
      "trail ",
      "a: b",
      "#x",
      "- x",
      "'q'",
      "\"dq\"",
      "caf\u00e9",
      "tab\tand\nnewline\r",
      "\rleading return",
      "c0\x01\x1f",
      "del\x7f",
      "nel\u0085",
      "c1\u009b",
      "ls\u2028ps\u2029",
      "bom\ufeff",
      "astral\U0001F600",
  };
  for (const std::string& s : texts) {
    const Config config{s, {{s, {s}}}};
    const std::string written = serializeConfig(config);
    const Config back = parseConfig(written);
    EXPECT_EQ(back.defaultProfile, s) << written;
    ASSERT_EQ(back.profiles.count(s), 1u) << written;
    EXPECT_EQ(back.profiles.at(s).apiKey, s) << written;
  }
  EXPECT_EQ(serializeConfig({"", {{"caf\u00e9", {"k"}}}}),
            "default_profile: \"\"\nprofiles:\n    caf\u00e9:\n        api_key: k\n");
}

// U+FFFF is written as U+FFFD by yaml-cpp.
TEST(SerializeConfig, RefusesTextsThatAreNotUtf8) {
  for (const Config& config :
       {Config{"\xff", {}}, Config{"", {{"a\xc3", {"k"}}}}, Config{"", {{"a", {"\xfe"}}}}, Config{"\uffff", {}}}) {
    try {
      serializeConfig(config);
      ADD_FAILURE() << "written";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "a profile name or API key is not valid UTF-8");
    }
  }
}

}  // namespace
}  // namespace tovi::profile
