// A scripted stand-in for the service on 127.0.0.1: replies by route, every request recorded.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tovi::testing {

struct RecordedRequest {
  std::string method;
  std::string path;   // as sent, percent-escapes kept
  std::string query;  // as sent, without "?"
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order

  // The first header of that name (any case); empty when absent.
  std::string header(const std::string& name) const;
};

struct Reply {
  Reply(int status = 200, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {})
      : status(status), body(std::move(body)), headers(std::move(headers)) {}
  // An answer that breaks off after its status line.
  static Reply brokenConnection() {
    Reply r;
    r.hangUp = true;
    return r;
  }

  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};
  // Breaks the connection in the middle of the answer (after the delay).
  bool hangUp = false;
};

// Reply to a request with a JSON body under the envelope member "data".
Reply dataReply(const std::string& dataJSON, int status = 200);

class MockService {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  MockService();
  ~MockService();
  MockService(const MockService&) = delete;
  MockService& operator=(const MockService&) = delete;

  std::string url() const;  // "http://127.0.0.1:<port>"

  // Replies for one method and path: consumed in order, the last one repeating.
  void on(const std::string& method, const std::string& path, std::vector<Reply> replies);
  void on(const std::string& method, const std::string& path, Reply reply) { on(method, path, std::vector{reply}); }
  // A computed reply for every request whose path starts with the prefix (checked after exact routes).
  void onPrefix(const std::string& method, const std::string& prefix, Handler handler);

  std::vector<RecordedRequest> requests() const;
  // How many connections the requests arrived on.
  std::size_t connections() const;
  // The only request received; fails the test when there was not exactly one.
  RecordedRequest onlyRequest() const;

  // Forgets every route, recorded request and connection, so that the cases of a table can
  // each start from a clean service without a server of their own.
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovi::testing
