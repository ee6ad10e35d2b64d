// The service's script without a server: replies by route, every request recorded. The loopback
// mock serves it over HTTP; the in-process runner hands its requests to it directly.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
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

// Every route a test scripts must receive a request before the service ends (or before
// reset() forgets it): the check fails the test, naming each unused route, so that a script left
// stale when a command stops sending a request is seen. A route the test means to leave unused
// says so where it is scripted, with the reason beside it:
//   mock.on("GET", kReleasePath, release).optional();  // the background check may not get there
class ScriptedService {
 private:
  struct Route;

 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  // What on() and onPrefix() return: the route just scripted, until reset() forgets it.
  class ScriptedRoute {
   public:
    // The end-of-test check passes this route over.
    void optional();

   private:
    friend class ScriptedService;
    ScriptedRoute(ScriptedService& service, Route& route) : service_(service), route_(route) {}
    ScriptedService& service_;
    Route& route_;
  };

  ScriptedService() = default;
  ScriptedService(const ScriptedService&) = delete;
  ScriptedService& operator=(const ScriptedService&) = delete;
  // Fails the test for every route that received no request and is not optional.
  virtual ~ScriptedService();

  // Replies for one method and path: consumed in order, the last one repeating. Scripting the
  // same method and path again replaces the route, which must then be used anew.
  ScriptedRoute on(const std::string& method, const std::string& path, std::vector<Reply> replies,
                   std::source_location where = std::source_location::current());
  ScriptedRoute on(const std::string& method, const std::string& path, Reply reply,
                   std::source_location where = std::source_location::current()) {
    return on(method, path, std::vector{reply}, where);
  }
  // A computed reply for every request whose path starts with the prefix (checked after exact
  // routes; the first prefix scripted that fits answers).
  ScriptedRoute onPrefix(const std::string& method, const std::string& prefix, Handler handler,
                         std::source_location where = std::source_location::current());

  // Records the request and replies by the script: 404 {"detail":"no mock route"} when no route fits.
  Reply answer(const RecordedRequest& request);

  std::vector<RecordedRequest> requests() const;
  // The only request received; fails the test when there was not exactly one.
  RecordedRequest onlyRequest() const;

  // Checks the routes as the end of the test does, then forgets every route and recorded
  // request, so that the cases of a table can each start from a clean service.
  virtual void reset();

 private:
  struct Route {
    Route(std::string method, std::string path, std::vector<Reply> replies, Handler handler, std::source_location where)
        : method(std::move(method)),
          path(std::move(path)),
          replies(std::move(replies)),
          handler(std::move(handler)),
          where(where) {}

    std::string method;
    std::string path;  // the whole path, or the prefix of a prefix route
    std::vector<Reply> replies;
    std::size_t next = 0;
    Handler handler;             // a prefix route's
    std::source_location where;  // the line that scripted it, where its check fails
    std::size_t requests = 0;
    bool optional = false;
  };

  void failUnusedRoutes() const;

  mutable std::mutex mutex_;
  std::vector<RecordedRequest> received_;
  // Nodes of both keep their place as routes are added, so that a ScriptedRoute stays valid.
  std::map<std::pair<std::string, std::string>, Route> routes_;
  std::deque<Route> prefixes_;
};

}  // namespace tovi::testing
