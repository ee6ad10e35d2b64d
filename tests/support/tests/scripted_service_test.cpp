// The scripted service's end-of-test check: a route that received no request fails the test,
// named, unless it was marked optional.
#include "support/scripted_service.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tovi::testing {
namespace {

RecordedRequest get(const std::string& path) {
  RecordedRequest request;
  request.method = "GET";
  request.path = path;
  return request;
}

TEST(ScriptedServiceCheck, AnUnusedRouteFailsByName) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedService service;
        service.on("GET", "/used", Reply{});
        service.on("POST", "/used", Reply{});
        service.answer(get("/used"));
      },
      "scripted route POST /used received no request");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedService service;
        service.onPrefix("GET", "/api/", [](const RecordedRequest&) { return Reply{}; });
      },
      "scripted route GET /api/* received no request");
}

TEST(ScriptedServiceCheck, UsedAndOptionalRoutesPass) {
  ScriptedService service;
  service.on("GET", "/a", Reply{});
  service.onPrefix("GET", "/b/", [](const RecordedRequest&) { return Reply{}; });
  service.on("GET", "/never", Reply{}).optional();
  service.onPrefix("POST", "/never/", [](const RecordedRequest&) { return Reply{}; }).optional();
  service.answer(get("/a"));
  service.answer(get("/b/1"));
}

// Each case of a table is checked when reset() starts the next.
TEST(ScriptedServiceCheck, ResetChecksTheRoutesItForgets) {
  ScriptedService service;
  service.on("GET", "/first", Reply{});
  EXPECT_NONFATAL_FAILURE(service.reset(), "GET /first");
  service.on("GET", "/second", Reply{});
  service.answer(get("/second"));
}

// Scripted again, a route is a new script: what the old one received does not count for it.
TEST(ScriptedServiceCheck, ARouteScriptedAgainMustBeUsedAgain) {
  ScriptedService service;
  service.on("GET", "/a", Reply{}).optional();
  service.on("GET", "/a", Reply{404});
  EXPECT_EQ(service.answer(get("/a")).status, 404);
  service.on("GET", "/a", Reply{});
  EXPECT_NONFATAL_FAILURE(service.reset(), "GET /a");
}

}  // namespace
}  // namespace tovi::testing
