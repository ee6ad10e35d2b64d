// A loopback stand-in for the session fan-out (benchmarks only; built by bench/fanout, never by
// the default build): one session naming PLAYERS players, each player's feedback answered after
// DELAY_MS, and the first answer on each connection CONNECT_MS later still, what a TLS handshake
// to a distant service costs. GET /stats gives the connections seen, the time spent answering
// ("busy_ms") and the part of it spent on the session detail ("serial_ms": every fetch waits for
// its player list, so no client can overlap it); GET /stats?reset clears them.
// usage: fanout_server PORT PLAYERS DELAY_MS CONNECT_MS
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace {

class Stats {
 public:
  // Whether this request is the first on its connection (told apart by the client's port).
  bool firstOn(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    return peers_.emplace(req.remote_addr, req.remote_port).second;
  }
  void addBusy(std::chrono::steady_clock::duration d, bool serial) {
    std::lock_guard lock(mutex_);
    busy_ += d;
    if (serial) serial_ += d;
  }
  std::string json() {
    std::lock_guard lock(mutex_);
    const auto ms = [](auto d) { return std::to_string(std::chrono::duration<double, std::milli>(d).count()); };
    return R"({"connections":)" + std::to_string(peers_.size()) + R"(,"busy_ms":)" + ms(busy_) + R"(,"serial_ms":)" +
           ms(serial_) + "}";
  }
  void reset() {
    std::lock_guard lock(mutex_);
    peers_.clear();
    busy_ = {};
    serial_ = {};
  }

 private:
  std::mutex mutex_;
  std::set<std::pair<std::string, int>> peers_;
  std::chrono::steady_clock::duration busy_{};
  std::chrono::steady_clock::duration serial_{};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int port = std::atoi(argv[1]);
  const int players = std::atoi(argv[2]);
  const std::chrono::milliseconds delay(std::atoi(argv[3]));
  const std::chrono::milliseconds connectCost(std::atoi(argv[4]));
  const std::string pad(600, 'x');
  Stats stats;

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.set_keep_alive_max_count(1000000);
  // Without it the answer's second write waits for the client's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  // Times one answer: the delay, the connection's cost when it is new, and the answer's own work;
  // `serial` for the session detail.
  auto timed = [&](bool serial, auto answer) {
    return [&, answer, serial](const httplib::Request& req, httplib::Response& res) {
      const auto started = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(stats.firstOn(req) ? delay + connectCost : delay);
      answer(req, res);
      stats.addBusy(std::chrono::steady_clock::now() - started, serial);
    };
  };
  server.Get(R"(/api/v1/zlt/ask/(\d+)/feedback/(\d+))",
             timed(false, [&](const httplib::Request& req, httplib::Response& res) {
               res.set_content(R"({"data":{"canonical_id":)" + req.matches[2].str() + R"(,"session_id":)" +
                                   req.matches[1].str() + R"(,"answers":["..."],"pad":")" + pad + "\"}}",
                               "application/json");
             }));
  server.Get(R"(/api/v1/zlt/sessions/(\d+))", timed(true, [&](const httplib::Request& req, httplib::Response& res) {
               std::string ids;
               for (int i = 1; i <= players; ++i) ids += (i > 1 ? "," : "") + std::to_string(i);
               res.set_content(
                   R"({"data":{"session_id":)" + req.matches[1].str() + R"(,"profiles_used":[)" + ids + "]}}",
                   "application/json");
             }));
  server.Get("/stats", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("reset")) stats.reset();
    res.set_content(stats.json(), "application/json");
  });
  return server.listen("127.0.0.1", port) ? 0 : 1;
}
