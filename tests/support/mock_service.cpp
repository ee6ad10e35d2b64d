#include "support/mock_service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <set>
#include <thread>

namespace tovi::testing {

std::string RecordedRequest::header(const std::string& name) const {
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

struct MockService::Impl {
  struct Route {
    std::vector<Reply> replies;
    std::size_t next = 0;
  };
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<RecordedRequest> received;
  std::set<std::pair<std::string, int>> peers;  // one client address and port per connection
  std::map<std::pair<std::string, std::string>, Route> routes;
  std::vector<std::tuple<std::string, std::string, Handler>> prefixes;

  Reply replyFor(const RecordedRequest& req) {
    std::unique_lock lock(mutex);
    received.push_back(req);
    if (auto it = routes.find({req.method, req.path}); it != routes.end()) {
      Route& route = it->second;
      Reply reply = route.replies[std::min(route.next, route.replies.size() - 1)];
      ++route.next;
      return reply;
    }
    for (const auto& [method, prefix, handler] : prefixes) {
      if (method == req.method && req.path.rfind(prefix, 0) == 0) {
        Handler h = handler;
        lock.unlock();
        return h(req);
      }
    }
    return Reply{404, R"({"detail":"no mock route"})"};
  }

  void serve(const httplib::Request& in, httplib::Response& out) {
    RecordedRequest req;
    req.method = in.method;
    const auto q = in.target.find('?');
    req.path = in.target.substr(0, q);
    if (q != std::string::npos) req.query = in.target.substr(q + 1);
    req.body = in.body;
    for (const auto& [k, v] : in.headers) req.headers.emplace_back(k, v);
    {
      std::lock_guard lock(mutex);
      peers.emplace(in.remote_addr, in.remote_port);
    }
    Reply reply = replyFor(req);
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    if (reply.hangUp) {
      // Announces a body and then gives up on it: the connection closes mid-answer.
      out.status = 200;
      out.set_content_provider(64, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    out.status = reply.status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    out.set_content(reply.body, "application/json");
  }
};

namespace {

// The server library waits out its whole keep-alive time on a connection a client keeps open,
// as an in-process client does; ending our side of those connections lets it stop at once.
void shutDownConnectionsOnPort(int port) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return;
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (fd == dirfd(fds) || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
    if (local.sin_family == AF_INET && ntohs(local.sin_port) == port) shutdown(fd, SHUT_RDWR);
  }
  closedir(fds);
}

}  // namespace

MockService::MockService() : impl_(std::make_unique<Impl>()) {
  auto handler = [this](const httplib::Request& in, httplib::Response& out) { impl_->serve(in, out); };
  impl_->server.Get(".*", handler);
  impl_->server.Post(".*", handler);
  impl_->server.Delete(".*", handler);
  impl_->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Like the service, any number of requests may share one connection.
  impl_->server.set_keep_alive_max_count(100000);
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

MockService::~MockService() {
  impl_->server.stop();
  shutDownConnectionsOnPort(impl_->port);
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string MockService::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void MockService::on(const std::string& method, const std::string& path, std::vector<Reply> replies) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{method, path}] = Impl::Route{std::move(replies), 0};
}

void MockService::onPrefix(const std::string& method, const std::string& prefix, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->prefixes.emplace_back(method, prefix, std::move(handler));
}

std::vector<RecordedRequest> MockService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::size_t MockService::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->peers.size();
}

void MockService::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
  impl_->peers.clear();
  impl_->routes.clear();
  impl_->prefixes.clear();
}

RecordedRequest MockService::onlyRequest() const {
  auto all = requests();
  EXPECT_EQ(all.size(), 1u) << "expected exactly one request";
  return all.empty() ? RecordedRequest{} : all.front();
}

}  // namespace tovi::testing
