#include "support/scripted_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tovi::testing {

std::string headerValue(const Headers& headers, const std::string& name) {
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(),
                                              [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return v;
    }
  }
  return {};
}

Reply dataReply(const std::string& dataJSON, int status) {
  Reply r;
  r.status = status;
  r.body = "{\"data\":" + dataJSON + "}";
  return r;
}

void ScriptedService::on(const std::string& method, const std::string& path, std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  routes_[{method, path}] = Route{std::move(replies), 0};
}

void ScriptedService::onPrefix(const std::string& method, const std::string& prefix, Handler handler) {
  std::lock_guard lock(mutex_);
  prefixes_.emplace_back(method, prefix, std::move(handler));
}

Reply ScriptedService::answer(const RecordedRequest& request) {
  std::unique_lock lock(mutex_);
  received_.push_back(request);
  if (auto it = routes_.find({request.method, request.path}); it != routes_.end()) {
    Route& route = it->second;
    Reply reply = route.replies[std::min(route.next, route.replies.size() - 1)];
    ++route.next;
    return reply;
  }
  for (const auto& [method, prefix, handler] : prefixes_) {
    if (method == request.method && request.path.rfind(prefix, 0) == 0) {
      // A handler may take its time or look at the service: it runs unlocked.
      Handler h = handler;
      lock.unlock();
      return h(request);
    }
  }
  return Reply{404, R"({"detail":"no mock route"})"};
}

std::vector<RecordedRequest> ScriptedService::requests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

RecordedRequest ScriptedService::onlyRequest() const {
  auto all = requests();
  EXPECT_EQ(all.size(), 1u) << "expected exactly one request";
  return all.empty() ? RecordedRequest{} : all.front();
}

void ScriptedService::reset() {
  std::lock_guard lock(mutex_);
  received_.clear();
  routes_.clear();
  prefixes_.clear();
}

}  // namespace tovi::testing
