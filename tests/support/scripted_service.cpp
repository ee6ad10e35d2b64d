/*
 * Keeps the scripted service's routes and records under one mutex. answer() records each request,
 * then tries an exact method and path, then the first prefix route in scripting order, else
 * replies 404. The destructor and reset() report every route that got no request and is not
 * optional.
 */
#include "support/scripted_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tovi::testing {

// Sizes are compared first so that a name and a longer header with the same start never match. An
// absent header and an empty value both give "".
std::string headerValue(const Headers& headers, const std::string& name) {
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(),
                                              [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return v;
    }
  }
  return {};
}

// The JSON is inserted as given, so dataReply("[1,2]") yields {"data":[1,2]}.
Reply dataReply(const std::string& dataJSON, int status) {
  Reply r;
  r.status = status;
  r.body = "{\"data\":" + dataJSON + "}";
  return r;
}

// The lock is needed because answer() may be reading the same Route from the server's thread.
void ScriptedService::ScriptedRoute::optional() {
  std::lock_guard lock(service_.mutex_);
  route_.optional = true;
}

ScriptedService::~ScriptedService() { failUnusedRoutes(); }

ScriptedService::ScriptedRoute ScriptedService::on(const std::string& method, const std::string& path,
                                                   std::vector<Reply> replies, std::source_location where) {
  std::lock_guard lock(mutex_);
  // Replacing assigns a fresh Route into the same map node, so its request count and reply
  // position restart at zero while earlier ScriptedRoute references stay valid.
  const auto [it, added] = routes_.insert_or_assign({method, path}, Route(method, path, std::move(replies), {}, where));
  return {*this, it->second};
}

ScriptedService::ScriptedRoute ScriptedService::onPrefix(const std::string& method, const std::string& prefix,
                                                         Handler handler, std::source_location where) {
  std::lock_guard lock(mutex_);
  return {*this, prefixes_.emplace_back(method, prefix, std::vector<Reply>{}, std::move(handler), where)};
}

Reply ScriptedService::answer(const RecordedRequest& request) {
  std::unique_lock lock(mutex_);
  received_.push_back(request);
  if (auto it = routes_.find({request.method, request.path}); it != routes_.end()) {
    Route& route = it->second;
    ++route.requests;
    // The last reply repeats: with two replies, the first, second and third requests get replies
    // 0, 1 and 1.
    Reply reply = route.replies[std::min(route.next, route.replies.size() - 1)];
    ++route.next;
    return reply;
  }
  for (Route& route : prefixes_) {
    if (route.method == request.method && request.path.starts_with(route.path)) {
      ++route.requests;
      // A handler may take its time or look at the service: it runs unlocked.
      Handler handler = route.handler;
      lock.unlock();
      // The handler was copied before unlocking, so a reset() during the call cannot destroy the
      // function being run.
      return handler(request);
    }
  }
  return Reply{404, R"({"detail":"no mock route"})"};
}

std::vector<RecordedRequest> ScriptedService::requests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// A failed count is reported but does not stop the test; the first request, or an empty one, is
// still returned.
RecordedRequest ScriptedService::onlyRequest() const {
  auto all = requests();
  EXPECT_EQ(all.size(), 1u) << "expected exactly one request";
  return all.empty() ? RecordedRequest{} : all.front();
}

void ScriptedService::failUnusedRoutes() const {
  std::lock_guard lock(mutex_);
  auto check = [](const Route& route, const char* shape) {
    if (route.requests != 0 || route.optional) return;
    ADD_FAILURE_AT(route.where.file_name(), static_cast<int>(route.where.line()))
        << "scripted route " << route.method << ' ' << route.path << shape
        << " received no request: remove it, or mark it .optional() if the test means to leave it unused";
  };
  for (const auto& [key, route] : routes_) check(route, "");
  for (const Route& route : prefixes_) check(route, "*");
}

void ScriptedService::reset() {
  // failUnusedRoutes() takes the mutex itself, so it runs before the lock here; std::mutex is not
  // recursive.
  failUnusedRoutes();
  std::lock_guard lock(mutex_);
  received_.clear();
  routes_.clear();
  prefixes_.clear();
}

}  // namespace tovi::testing
