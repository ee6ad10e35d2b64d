/*
 * Tests binding JSON to structs that list a typeName and a fields tuple of field(key, member,
 * options). decode reads text or a Document root into a struct, list, map or Generic, and toText
 * writes values back, with an optional indent. Keys match members regardless of case with the last
 * match counting, null and absent members keep zero values, and a wrong kind throws a TypeError
 * whose message names the field and a Go-style type. A type outside the fields scheme, such as
 * Flex, binds through the free functions fromJSON, toJSON and isEmptyJSON, and omitEmpty asks
 * isEmptyJSON whether to drop it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/error.h"
#include "json/generic.h"
#include "json/raw.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

namespace tovi::json::testing {

// With omitEmpty an amount of 0 is left out of the output, as the indented Price{"USD", 0} shows;
// typeName is the name error messages use.
struct Price {
  std::string currency;
  double amount = 0;
  static constexpr std::string_view typeName = "types.Price";
  static constexpr auto fields =
      std::make_tuple(field("currency", &Price::currency), field("amount", &Price::amount, omitEmpty));
};

// One member of each kind; the default output shows an unset optional list written as null while a
// plain vector is written as [] and a map as {}.
struct AppDetail {
  std::int64_t appid = 0;
  std::string name;
  bool free = false;
  std::uint32_t released = 0;
  std::optional<std::vector<std::string>> tags;
  std::vector<std::int64_t> ids;
  std::map<std::string, std::string> labels;
  Raw extra;
  std::optional<Price> price;
  // Under omitEmpty a default Price is still written, as {"currency":""}, so omitEmpty does not
  // drop a struct member.
  Price list;
  static constexpr std::string_view typeName = "types.AppDetail";
  static constexpr auto fields = std::make_tuple(
      field("appid", &AppDetail::appid), field("name", &AppDetail::name), field("free", &AppDetail::free),
      field("released", &AppDetail::released), field("tags", &AppDetail::tags), field("ids", &AppDetail::ids),
      field("labels", &AppDetail::labels), field("extra", &AppDetail::extra, omitEmpty),
      field("price", &AppDetail::price, omitEmpty), field("list", &AppDetail::list, omitEmpty));
};

// A number or a numeric string, through the hooks.
struct Flex {
  std::int64_t n = 0;
};
// Null leaves n as it was; a number decodes as int64, and anything else is read as a string and
// parsed with stoll, so "42" gives 42.
void fromJSON(const Value& v, Flex& out) {
  if (v.isNull()) return;
  out.n = v.isNumber() ? decode<std::int64_t>(v) : std::stoll(std::string(v.asString()));
}
void toJSON(Writer& w, const Flex& f) { w.integer(f.n); }
// Term.other is omitEmpty, so this makes Term{} write only "id":0.
bool isEmptyJSON(const Flex& f) { return f.n == 0; }

struct Term {
  Flex id;
  Flex other;
  static constexpr std::string_view typeName = "types.Term";
  static constexpr auto fields = std::make_tuple(field("id", &Term::id), field("other", &Term::other, omitEmpty));
};

// Returns the TypeError's message, or "no error" when decodeIt returns; other exceptions pass
// through.
std::string typeErrorOf(auto decodeIt) {
  try {
    decodeIt();
  } catch (const TypeError& e) {
    return e.what();
  }
  return "no error";
}

TEST(Bind, DecodesFieldsByKey) {
  // Besides the differently cased keys, this checks that an unknown member is skipped at any
  // depth, that the later "k" wins in a map, and that a raw member keeps its spaces.
  auto d = decode<AppDetail>(std::string_view(
      R"({"appid": 730, "NAME": "x", "name": "y", "Name": "z", "free": true, "released": 86400,
          "tags": ["a", "b"], "ids": [1, 2], "labels": {"k": "v", "k": "w"}, "extra": {"n": [1, 2]},
          "price": {"currency": "EUR", "amount": 9.99}, "unknown": [1, {"deep": null}]})"));
  EXPECT_EQ(d.appid, 730);
  EXPECT_EQ(d.name, "z");  // the last matching member counts, exact or not
  EXPECT_TRUE(d.free);
  EXPECT_EQ(d.released, 86400u);
  EXPECT_EQ(d.tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.ids, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(d.labels, (std::map<std::string, std::string>{{"k", "w"}}));
  EXPECT_EQ(d.extra.text, R"({"n": [1, 2]})");
  ASSERT_TRUE(d.price);
  EXPECT_EQ(d.price->currency, "EUR");
  EXPECT_DOUBLE_EQ(d.price->amount, 9.99);
}

TEST(Bind, NullAndAbsentKeepZeroValues) {
  auto d = decode<AppDetail>(
      std::string_view(R"({"appid": null, "name": null, "tags": null, "price": null, "extra": null})"));
  EXPECT_EQ(d.appid, 0);
  EXPECT_EQ(d.name, "");
  EXPECT_FALSE(d.tags);
  EXPECT_FALSE(d.price);
  // An absent raw member stays empty, unlike a null one, and a top-level null leaves every member
  // at zero.
  EXPECT_EQ(d.extra.text, "null");  // a raw member keeps what stood there
  auto empty = decode<AppDetail>(std::string_view("{}"));
  EXPECT_FALSE(empty.tags);
  EXPECT_TRUE(empty.extra.empty());
  EXPECT_EQ(decode<AppDetail>(std::string_view("null")).appid, 0);
}

// An integer member takes only an integer literal in its range: 1e3 fails though whole,
// 9223372036854775808 is one past int64's top, and -1 and 4294967296 fall outside uint32;
// out-of-range numbers are quoted in the message, wrong kinds are not.
TEST(Bind, WrongKindsFail) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"appid": "730"})", "cannot unmarshal string into field AppDetail.appid of type int64"},
      {R"({"appid": 1.5})", "cannot unmarshal number 1.5 into field AppDetail.appid of type int64"},
      {R"({"appid": 1e3})", "cannot unmarshal number 1e3 into field AppDetail.appid of type int64"},
      {R"({"appid": 9223372036854775808})",
       "cannot unmarshal number 9223372036854775808 into field AppDetail.appid of type int64"},
      {R"({"released": -1})", "cannot unmarshal number -1 into field AppDetail.released of type uint32"},
      {R"({"released": 4294967296})",
       "cannot unmarshal number 4294967296 into field AppDetail.released of type uint32"},
      {R"({"name": 5})", "cannot unmarshal number into field AppDetail.name of type string"},
      {R"({"free": "yes"})", "cannot unmarshal string into field AppDetail.free of type bool"},
      {R"({"tags": "a"})", "cannot unmarshal string into field AppDetail.tags of type []string"},
      {R"({"tags": [1]})", "cannot unmarshal number into field AppDetail.tags of type string"},
      {R"({"labels": []})", "cannot unmarshal array into field AppDetail.labels of type map[string]string"},
      {R"({"price": {"amount": "1"}})", "cannot unmarshal string into field Price.price.amount of type float64"},
      {R"({"price": []})", "cannot unmarshal array into field AppDetail.price of type types.Price"},
      {R"("text")", "cannot unmarshal string into value of type types.AppDetail"},
      {R"([1])", "cannot unmarshal array into value of type types.AppDetail"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(typeErrorOf([&] { decode<AppDetail>(std::string_view(text)); }), message) << text;
}

TEST(Bind, TopLevelListsAndMaps) {
  // A null item becomes a default Price.
  auto list = decode<std::vector<Price>>(std::string_view(R"([{"currency": "A"}, null, {"currency": "B"}])"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].currency, "A");
  EXPECT_EQ(list[1].currency, "");
  EXPECT_EQ(list[2].currency, "B");
  auto map = decode<std::map<std::string, std::string>>(std::string_view(R"({"b": "2", "a": "1"})"));
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(typeErrorOf([] { decode<std::vector<Price>>(std::string_view("{}")); }),
            "cannot unmarshal object into value of type []types.Price");
  // An empty text is a SyntaxError, not a TypeError.
  EXPECT_THROW(decode<std::vector<Price>>(std::string_view("")), SyntaxError);
}

TEST(Bind, EncodesFieldsInDeclaredOrder) {
  AppDetail d;
  EXPECT_EQ(
      toText(d),
      R"({"appid":0,"name":"","free":false,"released":0,"tags":null,"ids":[],"labels":{},"list":{"currency":""}})");
  d.appid = 730;
  d.tags = std::vector<std::string>{};
  d.labels = {{"z", "1"}, {"a", "<2>"}};
  d.extra.text = R"({ "n" : [1, 2.50] })";
  d.price = Price{"EUR", 0.5};
  EXPECT_EQ(
      toText(d),
      R"({"appid":730,"name":"","free":false,"released":0,"tags":[],"ids":[],"labels":{"a":"\u003c2\u003e","z":"1"},)"
      R"("extra":{"n":[1,2.50]},"price":{"currency":"EUR","amount":0.5},"list":{"currency":""}})");
  Price p{"USD", 0};
  EXPECT_EQ(toText(p, 2), "{\n  \"currency\": \"USD\"\n}");
}

TEST(Bind, RawMembersWriteBackTheSameValue) {
  // The raw member keeps duplicate keys, their order, an integer beyond 64 bits and both forms of
  // é exactly as written.
  const std::string text = R"({"extra": {"z": 1, "a": [12345678901234567890, "é\u00e9"], "z": 2}})";
  auto d = decode<AppDetail>(std::string_view(text));
  std::string json = toText(d);
  EXPECT_NE(json.find(R"("extra":{"z":1,"a":[12345678901234567890,"é\u00e9"],"z":2})"), std::string::npos) << json;
  d.extra.text = "null";
  EXPECT_NE(toText(d).find(R"("extra":null)"), std::string::npos);
}

TEST(Bind, CustomHooks) {
  auto t = decode<Term>(std::string_view(R"({"id": "42", "other": 7})"));
  EXPECT_EQ(t.id.n, 42);
  EXPECT_EQ(t.other.n, 7);
  EXPECT_EQ(toText(t), R"({"id":42,"other":7})");
  EXPECT_EQ(toText(Term{}), R"({"id":0})");
  EXPECT_EQ(typeErrorOf([] { decode<Term>(std::string_view(R"({"id": true})")); }),
            "cannot unmarshal bool into field Term.id of type string");
}

// NaN has no JSON form, so the encoding throws EncodeError rather than writing it.
TEST(Bind, NaNFailsTheEncoding) {
  Price p{"x", std::nan("")};
  EXPECT_THROW(toText(p), EncodeError);
}

TEST(Bind, GenericValues) {
  // "B" sorts before "a" because members are ordered by byte value, and the 20-digit integer
  // exceeds 64 bits.
  Document doc = parse(R"({"b": [1, 2.5, "x", true, null], "a": {"z": 1, "y": 2, "z": 3}, "B": 12345678901234567890})");
  Generic g = decode<Generic>(doc.root());
  // Written in its generic form: members sorted, the last of equal keys counting, integer
  // literals with every digit.
  EXPECT_EQ(toText(g), R"({"B":12345678901234567890,"a":{"y":2,"z":3},"b":[1,2.5,"x",true,null]})");
  const std::map<std::string, Generic> members = g.members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members.at("a").members().at("z").value().asDouble(), 3);
  EXPECT_TRUE(Generic().isNull());
  EXPECT_EQ(toText(Generic()), "null");
  // An array decoded as Generic has no members.
  EXPECT_TRUE(decode<Generic>(std::string_view("[1]")).members().empty());
  // A copy outlives the document it was decoded from.
  Generic kept;
  {
    Document inner = parse(R"({"id": 76561198012345679})");
    // The copy is taken inside the block, so it must still hold the 17-digit id after the Document
    // is gone.
    kept = decode<Generic>(inner.root()).members().at("id");
  }
  EXPECT_EQ(toText(kept), "76561198012345679");
}

TEST(Bind, GenericRefusesOnlyNonIntegersBeyondDouble) {
  // 1e-400 is written as 0 and the 40-digit integer is kept whole, while 1e400, beyond double and
  // not an integer, fails as float64.
  EXPECT_EQ(toText(decode<Generic>(std::string_view("[1e-400, -1234567890123456789012345678901234567890]"))),
            "[0,-1234567890123456789012345678901234567890]");
  EXPECT_EQ(typeErrorOf([] { decode<std::map<std::string, Generic>>(std::string_view(R"({"x": [2, 1e400]})")); }),
            "cannot unmarshal number 1e400 into value of type float64");
}

}  // namespace tovi::json::testing
