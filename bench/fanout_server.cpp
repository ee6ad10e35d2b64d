// A loopback stand-in for the session fan-out (benchmarks only; built by bench/run, never by
// the default build): one session naming PLAYERS players, each player's feedback answered after
// DELAY_MS.  usage: fanout_server PORT PLAYERS DELAY_MS
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int port = std::atoi(argv[1]);
  const int players = std::atoi(argv[2]);
  const std::chrono::milliseconds delay(std::atoi(argv[3]));
  const std::string pad(600, 'x');

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.Get(R"(/api/v1/zlt/ask/(\d+)/feedback/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(delay);
    res.set_content(R"({"data":{"canonical_id":)" + req.matches[2].str() + R"(,"session_id":)" + req.matches[1].str() +
                        R"(,"answers":["..."],"pad":")" + pad + "\"}}",
                    "application/json");
  });
  server.Get(R"(/api/v1/zlt/sessions/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    std::string ids;
    for (int i = 1; i <= players; ++i) ids += (i > 1 ? "," : "") + std::to_string(i);
    res.set_content(R"({"data":{"session_id":)" + req.matches[1].str() + R"(,"profiles_used":[)" + ids + "]}}",
                    "application/json");
  });
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  return server.listen("127.0.0.1", port) ? 0 : 1;
}
