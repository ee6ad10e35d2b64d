#include "client/http.h"

#include <curl/curl.h>

#include <array>
#include <charconv>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "json/huge_pages.h"
#include "platform/dynamic_library.h"
#include "text/ascii_case.h"

namespace tovi::client {
namespace {

// libcurl and the two dozen libraries it pulls in are loaded on the first request only:
// most invocations (help, --version, profiles, the completion callback run on every TAB)
// never talk to the network, and mapping those libraries would triple their start-up time.
struct Curl {
  CURLcode (*globalInit)(long);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  void (*easyReset)(CURL*);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
  CURLSH* (*shareInit)();
  CURLSHcode (*shareSetopt)(CURLSH*, CURLSHoption, ...);
  CURLSH* share;  // name lookups and TLS sessions, for every exchange of the process
};

// libcurl asks for one lock per kind of shared data; one mutex each keeps them independent.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { shareLocks[data].lock(); }
void unlockShare(CURL*, curl_lock_data data, void*) { shareLocks[data].unlock(); }

// Connections are not shared here: libcurl does not support one connection cache used by
// concurrent threads; each pooled easy handle keeps its own connections instead.
CURLSH* newShare(const Curl& api) {
  CURLSH* share = api.shareInit();
  if (share == nullptr) throw TransportError("cannot start an HTTP exchange");
  api.shareSetopt(share, CURLSHOPT_LOCKFUNC, lockShare);
  api.shareSetopt(share, CURLSHOPT_UNLOCKFUNC, unlockShare);
  api.shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  api.shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  return share;
}

void loadCurl(Curl& api) {
  const platform::DynamicLibrary library("libcurl.so.4");
  library.bind("curl_global_init", api.globalInit);
  library.bind("curl_easy_init", api.easyInit);
  library.bind("curl_easy_cleanup", api.easyCleanup);
  library.bind("curl_easy_setopt", api.easySetopt);
  library.bind("curl_easy_reset", api.easyReset);
  library.bind("curl_easy_perform", api.easyPerform);
  library.bind("curl_easy_getinfo", api.easyGetinfo);
  library.bind("curl_easy_strerror", api.easyStrerror);
  library.bind("curl_slist_append", api.slistAppend);
  library.bind("curl_slist_free_all", api.slistFreeAll);
  library.bind("curl_share_init", api.shareInit);
  library.bind("curl_share_setopt", api.shareSetopt);
  api.globalInit(CURL_GLOBAL_DEFAULT);
  api.share = newShare(api);
}

const Curl& curl() { return platform::loadOnce<Curl, TransportError>(loadCurl); }

// A body sink and the handle whose answer it receives, which tells the answer's status.
struct SinkTarget {
  const std::function<bool(int, std::string_view)>* sink;
  CURL* handle;
};

size_t passBody(char* data, size_t size, size_t count, void* target) {
  const auto& [sink, handle] = *static_cast<const SinkTarget*>(target);
  long status = 0;
  curl().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return (*sink)(static_cast<int>(status), std::string_view(data, size * count)) ? size * count : 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// An announced length is only a hint: past this the body grows as it arrives, so a wrong
// header cannot make the client claim memory the answer never fills.
constexpr std::size_t kMaxPresizedBody = std::size_t{256} << 20;

// libcurl's receive buffer for a body kept whole: large reads, so that a big answer arrives in
// a few hundred calls instead of thousands.
constexpr long kReceiveBuffer = 512L * 1024;

// Sizes the body buffer once from Content-Length, so a large answer is not copied as it grows;
// never beyond the body's limit (0: none), which such an answer would fail at.
void presizeBody(std::size_t length, std::size_t limit, std::string& body) {
  if (length > kMaxPresizedBody || (limit > 0 && length > limit)) return;
  // Fewer page faults as the body arrives: each freshly touched small page costs far more than its copy.
  body.reserve(json::hugePageRoom(length));
  json::preferHugePages(body.data(), body.capacity());
}

// What the callbacks fill in. They must not throw: a failed allocation ends the transfer as a
// write error, which libcurl reports as "Failed writing ...", so the callback notes the cause.
struct Receipt {
  HTTPResponse* response;
  bool keepBody;                               // the body is kept in the response, not handed to a sink
  std::size_t bodyLimit;                       // the most the kept body may hold; 0: no limit
  std::optional<std::size_t> announcedLength;  // the current answer's Content-Length
  bool outOfMemory = false;
  bool tooLarge = false;  // the kept body would have passed bodyLimit
};

std::optional<std::size_t> parseLength(std::string_view value) {
  value = trim(value);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return length;
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto& receipt = *static_cast<Receipt*>(target);
  std::string& body = receipt.response->body;
  if (receipt.bodyLimit > 0 && size * count > receipt.bodyLimit - body.size()) {
    receipt.tooLarge = true;
    return 0;
  }
  try {
    body.append(data, size * count);
    return size * count;
  } catch (const std::bad_alloc&) {
    receipt.outOfMemory = true;
    return 0;
  }
}

// Keeps the X-Request-Id and length of the last answer only: redirects each start a new header block.
size_t readHeader(char* data, size_t size, size_t count, void* target) {
  auto& receipt = *static_cast<Receipt*>(target);
  HTTPResponse& response = *receipt.response;
  std::string_view line(data, size * count);
  constexpr std::string_view kRequestID = "x-request-id:";
  constexpr std::string_view kLength = "content-length:";
  try {
    if (text::startsWithFoldASCII(line, "HTTP/")) {
      response.requestID.clear();
      receipt.announcedLength.reset();
    } else if (text::startsWithFoldASCII(line, kRequestID)) {
      response.requestID = std::string(trim(line.substr(kRequestID.size())));
    } else if (text::startsWithFoldASCII(line, kLength)) {
      receipt.announcedLength = parseLength(line.substr(kLength.size()));
      if (receipt.keepBody && receipt.announcedLength) {
        presizeBody(*receipt.announcedLength, receipt.bodyLimit, response.body);
      }
    }
  } catch (const std::bad_alloc&) {
    receipt.outOfMemory = true;
    return 0;
  }
  return size * count;
}

// The failure of an answer the program had no room for, with its size where it was announced.
std::string outOfMemoryText(const Receipt& receipt) {
  if (!receipt.announcedLength) return "out of memory";
  return "out of memory (answer of " + std::to_string(*receipt.announcedLength) + " bytes)";
}

struct CurlDeleter {
  void operator()(curl_slist* l) const { curl().slistFreeAll(l); }
};

// "scheme://host:port" of an address: the part that decides which connections can serve it.
std::string_view originOf(std::string_view url) {
  const auto authority = url.find("://");
  if (authority == std::string_view::npos) return url;
  return url.substr(0, url.find_first_of("/?#", authority + 3));
}

// Idle easy handles by the origin of their last exchange, each keeping its open connections:
// the next exchange with that origin on any thread takes one and reuses its connection, instead
// of paying a new TCP and TLS handshake. A handle serves one exchange at a time, so there are
// never more for an origin than exchanges with it were in flight at once.
class HandlePool {
 public:
  CURL* take(std::string_view origin) {
    {
      std::lock_guard lock(mutex_);
      for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->first == origin) {
          CURL* h = it->second;
          idle_.erase(std::next(it).base());
          return h;
        }
      }
    }
    const Curl& c = curl();
    CURL* h = c.easyInit();
    if (h == nullptr) throw TransportError("cannot start an HTTP exchange");
    c.easySetopt(h, CURLOPT_SHARE, c.share);  // kept through every reset
    return h;
  }

  // Put back with the settings of its last exchange cleared; its connections stay open
  // until the process ends.
  void giveBack(std::string_view origin, CURL* h) {
    curl().easyReset(h);
    std::lock_guard lock(mutex_);
    idle_.emplace_back(origin, h);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, CURL*>> idle_;
};

HandlePool& handlePool() {
  // Never destroyed: the handles and their connections serve until the process ends, and
  // threads still running at exit may yet give theirs back.
  static HandlePool& pool = *new HandlePool;
  return pool;
}

// One exchange's hold on a pooled handle.
class Lease {
 public:
  explicit Lease(std::string_view url) : origin_(originOf(url)), handle_(handlePool().take(origin_)) {}
  ~Lease() { handlePool().giveBack(origin_, handle_); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  CURL* get() const { return handle_; }

 private:
  std::string_view origin_;  // within the request's URL, which outlives the lease
  CURL* handle_;
};

}  // namespace

HTTPResponse perform(const HTTPRequest& request) {
  const Curl& c = curl();
  const Lease lease(request.url);
  CURL* h = lease.get();

  std::unique_ptr<curl_slist, CurlDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    std::string line = name + ": " + value;
    headers.reset(c.slistAppend(headers.release(), line.c_str()));
  }
  // libcurl would otherwise add "Expect: 100-continue" to larger bodies.
  headers.reset(c.slistAppend(headers.release(), "Expect:"));

  HTTPResponse response;
  char errorText[CURL_ERROR_SIZE] = {0};
  c.easySetopt(h, CURLOPT_URL, request.url.c_str());
  c.easySetopt(h, CURLOPT_PATH_AS_IS, 1L);
  c.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  // Neither the address nor a redirect may take the key anywhere but HTTP(S).
  c.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never takes an https exchange down to plain http.
  c.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR,
               text::startsWithFoldASCII(request.url, "https:") ? "https" : "http,https");
  c.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  c.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  c.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  c.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  Receipt receipt{&response, !request.bodySink, request.bodyLimit, std::nullopt, false, false};
  const SinkTarget sinkTarget{&request.bodySink, h};
  if (request.bodySink) {
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, passBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &sinkTarget);
  } else {
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &receipt);
    c.easySetopt(h, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  }
  c.easySetopt(h, CURLOPT_HEADERFUNCTION, readHeader);
  c.easySetopt(h, CURLOPT_HEADERDATA, &receipt);
  if (request.timeout.count() > 0) c.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  if (request.connectTimeout.count() > 0) {
    c.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  }
  if (request.speedFloor.window.count() > 0) {
    c.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, request.speedFloor.bytesPerSecond);
    c.easySetopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.speedFloor.window.count()));
  }
  if (request.method == "POST") {
    c.easySetopt(h, CURLOPT_POST, 1L);
    const std::string empty;
    const std::string& body = request.body != nullptr ? *request.body : empty;
    c.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    c.easySetopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else if (request.method != "GET") {
    c.easySetopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body != nullptr) {
      c.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      c.easySetopt(h, CURLOPT_COPYPOSTFIELDS, request.body->c_str());
    }
  }

  CURLcode code = c.easyPerform(h);
  long status = 0;
  c.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    if (receipt.outOfMemory) throw ReadError(outOfMemoryText(receipt));
    if (receipt.tooLarge) throw BodyTooLarge("answer larger than " + std::to_string(request.bodyLimit) + " bytes");
    std::string text = errorText[0] != '\0' ? errorText : c.easyStrerror(code);
    // A status means the answer had begun: the failure happened while reading its body.
    if (status > 0) throw ReadError(text);
    throw TransportError(text);
  }
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace tovi::client
