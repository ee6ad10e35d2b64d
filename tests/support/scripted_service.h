// The service's script without a server: replies by route, every request recorded. The loopback
// mock serves it over HTTP; the in-process runner hands its requests to it directly.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tovi::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The first header of that name (any case); empty when absent.
std::string headerValue(const Headers& headers, const std::string& name);

struct RecordedRequest {
  std::string method;
  std::string path;   // as sent, percent-escapes kept
  std::string query;  // as sent, without "?"
  std::string body;
  Headers headers;  // in arrival order

  std::string header(const std::string& name) const { return headerValue(headers, name); }
};

struct Reply {
  Reply(int status = 200, std::string body = {}, Headers headers = {})
      : status(status), body(std::move(body)), headers(std::move(headers)) {}
  // An answer that announces a body of that many bytes and breaks off after its status line.
  static Reply brokenConnection(std::size_t announcedBytes = 64) {
    Reply r;
    r.hangUp = true;
    r.announcedBytes = announcedBytes;
    return r;
  }

  // A body with no announced length that goes out one piece after another, with a pause before
  // each, until `limit` bytes went out or the client left.
  struct Stream {
    std::string piece;
    std::size_t limit = 0;
    std::chrono::milliseconds pause{0};
  };
  // An answer that streams its body: an endless one (no pause) or a trickling one. Honoured by
  // the loopback mock only.
  static Reply streamed(std::string piece, std::size_t limit, std::chrono::milliseconds pause = {}) {
    Reply r;
    r.stream = Stream{std::move(piece), limit, pause};
    return r;
  }

  int status = 200;
  std::string body;
  Headers headers;
  std::chrono::milliseconds delay{0};  // honoured by the loopback mock only: in-process clocks are fixed
  // Breaks the connection in the middle of the answer (after the delay).
  bool hangUp = false;
  std::size_t announcedBytes = 64;  // the body length a broken answer announces
  std::optional<Stream> stream;     // set: the body is streamed, not `body`
};

// Reply to a request with a JSON body under the envelope member "data".
Reply dataReply(const std::string& dataJSON, int status = 200);

class ScriptedService {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  virtual ~ScriptedService() = default;

  // Replies for one method and path: consumed in order, the last one repeating.
  void on(const std::string& method, const std::string& path, std::vector<Reply> replies);
  void on(const std::string& method, const std::string& path, Reply reply) { on(method, path, std::vector{reply}); }
  // A computed reply for every request whose path starts with the prefix (checked after exact routes).
  void onPrefix(const std::string& method, const std::string& prefix, Handler handler);

  // Records the request and replies by the script: 404 {"detail":"no mock route"} when no route fits.
  Reply answer(const RecordedRequest& request);

  std::vector<RecordedRequest> requests() const;
  // The only request received; fails the test when there was not exactly one.
  RecordedRequest onlyRequest() const;

  // Forgets every route and recorded request, so that the cases of a table can each start from
  // a clean service.
  virtual void reset();

 private:
  struct Route {
    std::vector<Reply> replies;
    std::size_t next = 0;
  };

  mutable std::mutex mutex_;
  std::vector<RecordedRequest> received_;
  std::map<std::pair<std::string, std::string>, Route> routes_;
  std::vector<std::tuple<std::string, std::string, Handler>> prefixes_;
};

}  // namespace tovi::testing
