// The client against an in-process mock service: what it sends and how it maps answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client.h"
#include "client/envelope.h"
#include "client/typed.h"
#include "support/mock_service.h"

namespace tovi::client {
namespace {

using tovi::testing::MockService;
using tovi::testing::Reply;

// The record the typed layer decodes answers into: typeName is the name quoted in unmarshal
// errors, and fields pairs each JSON key with its member. The TypedLayerDecodesData cases show
// that "ID" still fills id and that an unknown key such as "extra" is skipped.
struct Item {
  std::int64_t id = 0;
  std::string name;
  static constexpr std::string_view typeName = "types.Item";
  static constexpr auto fields = std::make_tuple(json::field("id", &Item::id), json::field("name", &Item::name));
};

// Each test gets its own mock service and a client aimed at it, with a five-second timeout and the
// user agent built from a version string.
class ClientTest : public ::testing::Test {
 protected:
  MockService mock;
  // This initializer reads mock.url(), so mock must stay declared above client: members are built
  // in declaration order, and swapping them would read a service that does not exist yet.
  Client client = [this] {
    Client c = Client::newWithTimeout("secret-key", std::chrono::seconds(5));
    c.baseURL = mock.url();
    c.userAgent = userAgentFor("v1.3.13");
    return c;
  }();

  // The error text of a call that must fail.
  template <class F>
  std::string failure(F call) {
    // Returns the what() of the first exception the call throws. If nothing is thrown, it records
    // a non-fatal failure and returns "", so the caller's comparison fails as well and the test
    // goes on.
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "call did not fail";
    return {};
  }
};

// The query is sent with its keys sorted (a before z), a key's repeated values in the order given,
// a space as '+' and '&' as %26. The empty X-Request-Id checks that the client adds no such header
// of its own.
TEST_F(ClientTest, SendsHeadersAndSortedQuery) {
  mock.on("GET", "/api/v1/apps/730", Reply{200, R"({"data":{}})"});
  client.get("/api/v1/apps/730", {{"z", {"1"}}, {"a", {"x y", "b&c"}}});
  auto req = mock.onlyRequest();
  EXPECT_EQ(req.method, "GET");
  EXPECT_EQ(req.query, "a=x+y&a=b%26c&z=1");
  EXPECT_EQ(req.header("Authorization"), "Bearer secret-key");
  EXPECT_EQ(req.header("Content-Type"), "application/json");
  EXPECT_EQ(req.header("Accept"), "application/json");
  EXPECT_EQ(req.header("User-Agent"), "tovi-cli/v1.3.13 (linux; amd64)");
  EXPECT_EQ(req.header("X-Request-Id"), "");
}

// An empty query map adds no '?', and a null body is allowed for a bodiless method.
TEST_F(ClientTest, EmptyQueryAddsNoQuestionMarkAndEmptyKeyStillSendsBearer) {
  client.apiKey.clear();
  mock.on("DELETE", "/api/v1/x", Reply{200, "{}"});
  client.doRequest("DELETE", "/api/v1/x", {}, nullptr);
  auto req = mock.onlyRequest();
  EXPECT_EQ(req.query, "");
  // The server trims the blank after "Bearer"; the header is still there.
  EXPECT_EQ(req.header("Authorization"), "Bearer");
}

TEST_F(ClientTest, PostSendsCompactSortedBody) {
  mock.on("POST", "/api/v1/p", Reply{200, "{}"});
  Body body;
  body.set("zeta", "<a&b>");
  body.set("alpha", std::int64_t{3});
  body.set("list", std::vector<std::string>{"x"});
  client.post("/api/v1/p", body);
  EXPECT_EQ(mock.onlyRequest().body, R"({"alpha":3,"list":["x"],"zeta":"\u003ca\u0026b\u003e"})");
}

TEST_F(ClientTest, PostSendsControlsBeyondWhatJSONEscapesAsTheyStand) {
  // NEL (a C1 control) and DEL are the terminal's concern, not the request's.
  mock.on("POST", "/api/v1/p", Reply{200, "{}"});
  Body body;
  body.set("question", "q\xc2\x85\x7f\n");
  body.set("list", std::vector<std::string>{"\xc2\x9b"});
  body.setRaw("raw", "{\"k\":\"\xc2\x85\x7f\\u0085\"}");
  client.post("/api/v1/p", body);
  EXPECT_EQ(mock.onlyRequest().body,
            "{\"list\":[\"\xc2\x9b\"],\"question\":\"q\xc2\x85\x7f\\n\",\"raw\":{\"k\":\"\xc2\x85\x7f\\u0085\"}}");
}

// NaN is refused when it is set, with the serialize prefix, and the key is not left half-added in
// the body.
TEST_F(ClientTest, BodyRefusesNumbersJSONCannotHold) {
  Body body;
  EXPECT_EQ(failure([&] {
              body.set("x", std::numeric_limits<double>::quiet_NaN());
            }).rfind("failed to serialize request body: ", 0),
            0u);
  EXPECT_FALSE(body.has("x"));
}

// The path is neither decoded nor normalized, so the encoded dots reach the service exactly as
// written.
TEST_F(ClientTest, PathIsSentAsGiven) {
  mock.on("GET", "/api/v1/apps/%2E%2E", Reply{200, R"({"data":{}})"});
  client.get("/api/v1/apps/%2E%2E");
  EXPECT_EQ(mock.onlyRequest().path, "/api/v1/apps/%2E%2E");
}

TEST_F(ClientTest, MapsFailures) {
  struct Case {
    const char* name;
    Reply reply;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"detail", {404, R"({"detail":"Not found"})"}, "API error (404): Not found"},
      {"request id",
       {404, R"({"detail":"Not found"})", {{"X-Request-Id", "abc"}}},
       "API error (404): Not found [x-request-id: abc]"},
      {"message inside data", {500, R"({"data":{"message":"boom"}})"}, "API error (500): boom"},
      {"error before detail", {400, R"({"error":"bad","detail":"ignored"})"}, "API error (400): bad"},
      {"message wins", {400, R"({"MESSAGE":"first","message":"last","error":"e"})"}, "API error (400): last"},
      {"detail object", {422, R"({"detail":[{"loc":"x"}]})"}, R"(API error (422): [{"loc":"x"}])"},
      {"html page", {502, "<html>Bad Gateway</html>"}, "API error (502): <html>Bad Gateway</html>"},
      {"in-band", {200, R"({"error":"quota exceeded"})"}, "API error (in-band, HTTP 200): quota exceeded"},
      {"in-band in data", {200, R"({"data":{"error":"nope"}})"}, "API error (in-band, HTTP 200): nope"},
      // The service's text stays on one line, its controls shown.
      {"message of lines",
       {500, R"({"message":"boom\nError: forged\u001b[2J\u0085"})"},
       "API error (500): boom\\u000aError: forged\\u001b[2J\\u0085"},
      {"page of lines", {502, "<p>\r\n</p>\r\n"}, "API error (502): <p>\\u000d\\u000a</p>\\u000d\\u000a"},
      {"in-band lines", {200, R"({"error":"a\rb\nc"})"}, "API error (in-band, HTTP 200): a\\u000db\\u000ac"},
      {"request id",
       {404, R"({"detail":"x"})", {{"X-Request-Id", "a\x1b[2Jb"}}},
       "API error (404): x [x-request-id: a\\u001b[2Jb]"},
  };
  // Each on() for the same route has to replace the earlier reply, or every case would get the
  // first one.
  for (const auto& c : cases) {
    mock.on("GET", "/api/v1/f", c.reply);
    EXPECT_EQ(failure([&] { client.get("/api/v1/f"); }), c.expected) << c.name;
  }
}

// The typed get wraps the failure in its own error, and findInChain digs the APIError out of that
// chain. inBand() is false because the failure came from a real 404.
TEST_F(ClientTest, APIErrorStaysFindableInTheChain) {
  mock.on("GET", "/api/v1/f", Reply{404, R"({"detail":"gone"})"});
  try {
    get<Item>(client, "/api/v1/f");
    FAIL();
  } catch (const std::exception& e) {
    auto* api = errors::findInChain<APIError>(e);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->statusCode(), 404);
    EXPECT_EQ(api->message(), "gone");
    EXPECT_FALSE(api->inBand());
  }
  // What callers quote of it is on one line too.
  const APIError lines(500, "a\nb", "c\rd", false);
  EXPECT_EQ(lines.message(), "a\\u000ab");
  EXPECT_EQ(lines.requestID(), "c\\u000dd");
}

// An "error" key holding an empty string next to data is read as success, not as an in-band
// failure.
TEST_F(ClientTest, EmptyErrorBesideDataIsSuccess) {
  mock.on("GET", "/api/v1/f", Reply{200, R"({"data":{"id":1},"error":""})"});
  EXPECT_EQ(get<Item>(client, "/api/v1/f").id, 1);
}

// The copy keeps every setting but the base URL. Port 1 on loopback normally refuses the
// connection, which gives the "request failed: " prefix; a connection cut mid-answer gives "failed
// to read response: ".
TEST_F(ClientTest, TransportAndReadFailures) {
  Client dead = client;
  dead.baseURL = "http://127.0.0.1:1";
  EXPECT_EQ(failure([&] { dead.get("/api/v1/x"); }).rfind("request failed: ", 0), 0u);
  mock.on("GET", "/api/v1/cut", Reply::brokenConnection());
  EXPECT_EQ(failure([&] { client.get("/api/v1/cut"); }).rfind("failed to read response: ", 0), 0u);
}

// The body is 3 << 20 = 3,145,728 'x' characters inside the envelope, so each answer must be read
// to its end before the connection can be reused. Three requests on one connection show that it
// was. The cut request then forces a second connection.
TEST_F(ClientTest, SequentialRequestsShareOneConnection) {
  const std::string large = R"({"data":")" + std::string(3 << 20, 'x') + R"("})";
  mock.on("GET", "/api/v1/large", Reply{200, large});
  mock.on("GET", "/api/v1/cut", Reply::brokenConnection());
  mock.on("POST", "/api/v1/post", Reply{200, R"({"data":{}})"});
  EXPECT_EQ(client.get("/api/v1/large"), large);
  EXPECT_EQ(client.post("/api/v1/post", std::nullopt), R"({"data":{}})");
  EXPECT_EQ(client.get("/api/v1/large"), large);
  EXPECT_EQ(mock.connections(), 1u);
  // A connection broken mid-answer is not offered to the next request.
  EXPECT_EQ(failure([&] { client.get("/api/v1/cut"); }).rfind("failed to read response: ", 0), 0u);
  EXPECT_EQ(client.get("/api/v1/large"), large);
  EXPECT_EQ(mock.connections(), 2u);
}

// Only an object whose sole key is "data", with a non-null value, is unwrapped. A null data, an
// extra key, a top-level array or non-JSON text all come back unchanged.
TEST(UnwrapData, Cases) {
  struct Case {
    std::string body, expected;
  };
  std::vector<Case> cases = {
      {R"({"data":[1,2]})", "[1,2]"},
      {R"({"data":null})", R"({"data":null})"},
      {R"({"data":1,"meta":2})", R"({"data":1,"meta":2})"},
      {R"([{"data":1}])", R"([{"data":1}])"},
      {"not json", "not json"},
  };
  for (const auto& c : cases) EXPECT_EQ(unwrapData(c.body), c.expected) << c.body;
}

// A null data decodes to a default Item ("0/"). An empty body fails at the envelope. A body
// without "data", or a bare null, fails inside the unmarshal with the end-of-input text, as the
// cases show.
TEST_F(ClientTest, TypedLayerDecodesData) {
  struct Case {
    std::string body, expected;
  };
  std::vector<Case> cases = {
      {R"({"data":{"ID":7,"name":"a","extra":1},"meta":{}})", "7/a"},
      {R"({"data":null})", "0/"},
      {"", "invalid response envelope: unexpected end of JSON input"},
      {R"({"id":7})", "failed to unmarshal response into types.Item: unexpected end of JSON input"},
      {"null", "failed to unmarshal response into types.Item: unexpected end of JSON input"},
  };
  for (const auto& c : cases) {
    mock.on("GET", "/api/v1/t", Reply{200, c.body});
    std::string got;
    try {
      Item item = get<Item>(client, "/api/v1/t");
      got = std::to_string(item.id) + "/" + item.name;
    } catch (const std::exception& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.expected) << c.body;
  }
  // A field of the wrong JSON type fails with the unmarshal prefix. Only the prefix is checked, so
  // the decoder's wording after it may change.
  mock.on("GET", "/api/v1/t", Reply{200, R"({"data":{"id":"x"}})"});
  EXPECT_EQ(failure([&] { get<Item>(client, "/api/v1/t"); }).rfind("failed to unmarshal response into types.Item: ", 0),
            0u);
}

}  // namespace
}  // namespace tovi::client
