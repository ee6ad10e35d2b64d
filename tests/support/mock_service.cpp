#include "support/mock_service.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace tovi::testing {

struct MockService::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::set<std::pair<std::string, int>> peers;  // one client address and port per connection
  std::shared_ptr<std::atomic<std::size_t>> streamed = std::make_shared<std::atomic<std::size_t>>(0);

  void serve(ScriptedService& script, const httplib::Request& in, httplib::Response& out) {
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
    Reply reply = script.answer(req);
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    if (reply.hangUp) {
      // Announces a body and then gives up on it: the connection closes mid-answer.
      out.status = 200;
      out.set_content_provider(reply.announcedBytes, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    out.status = reply.status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    if (reply.stream) {
      // Chunked: the client learns no length and must judge the body as it comes.
      out.set_chunked_content_provider(
          "application/json", [stream = *reply.stream, streamed = streamed](std::size_t sent, httplib::DataSink& sink) {
            if (sent >= stream.limit) {
              sink.done();
              return true;
            }
            if (stream.pause.count() > 0) std::this_thread::sleep_for(stream.pause);
            const std::size_t n = std::min(stream.piece.size(), stream.limit - sent);
            if (!sink.write(stream.piece.data(), n)) return false;
            *streamed += n;
            return true;
          });
      return;
    }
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
  auto handler = [this](const httplib::Request& in, httplib::Response& out) { impl_->serve(*this, in, out); };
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

std::size_t MockService::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->peers.size();
}

std::size_t MockService::bytesStreamed() const { return *impl_->streamed; }

void MockService::reset() {
  ScriptedService::reset();
  std::lock_guard lock(impl_->mutex);
  impl_->peers.clear();
  *impl_->streamed = 0;
}

}  // namespace tovi::testing
