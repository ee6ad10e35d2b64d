#include "client/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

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
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

template <class F>
void bind(void* library, const char* name, F& target) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw TransportError(std::string("libcurl lacks ") + name);
  target = reinterpret_cast<F>(symbol);
}

const Curl& curl() {
  static std::once_flag once;
  static Curl api;
  static std::string failure;
  std::call_once(once, [] {
    try {
      void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) throw TransportError(std::string("cannot load libcurl: ") + dlerror());
      bind(library, "curl_global_init", api.globalInit);
      bind(library, "curl_easy_init", api.easyInit);
      bind(library, "curl_easy_cleanup", api.easyCleanup);
      bind(library, "curl_easy_setopt", api.easySetopt);
      bind(library, "curl_easy_perform", api.easyPerform);
      bind(library, "curl_easy_getinfo", api.easyGetinfo);
      bind(library, "curl_easy_strerror", api.easyStrerror);
      bind(library, "curl_slist_append", api.slistAppend);
      bind(library, "curl_slist_free_all", api.slistFreeAll);
      api.globalInit(CURL_GLOBAL_DEFAULT);
    } catch (const TransportError& e) {
      failure = e.what();
    }
  });
  if (!failure.empty()) throw TransportError(failure);
  return api;
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t passBody(char* data, size_t size, size_t count, void* target) {
  const auto& sink = *static_cast<const std::function<bool(std::string_view)>*>(target);
  return sink(std::string_view(data, size * count)) ? size * count : 0;
}

bool startsWithFold(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Keeps the X-Request-Id of the last answer only: redirects each start a new header block.
size_t readHeader(char* data, size_t size, size_t count, void* target) {
  auto* requestID = static_cast<std::string*>(target);
  std::string_view line(data, size * count);
  constexpr std::string_view kName = "x-request-id:";
  if (startsWithFold(line, "HTTP/")) {
    requestID->clear();
  } else if (startsWithFold(line, kName)) {
    *requestID = std::string(trim(line.substr(kName.size())));
  }
  return size * count;
}

struct CurlDeleter {
  void operator()(CURL* h) const { curl().easyCleanup(h); }
  void operator()(curl_slist* l) const { curl().slistFreeAll(l); }
};

}  // namespace

HTTPResponse perform(const HTTPRequest& request) {
  const Curl& c = curl();
  std::unique_ptr<CURL, CurlDeleter> handle(c.easyInit());
  if (!handle) throw TransportError("cannot start an HTTP exchange");
  CURL* h = handle.get();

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
  c.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, startsWithFold(request.url, "https:") ? "https" : "http,https");
  c.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  c.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  c.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  c.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  if (request.bodySink) {
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, passBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &request.bodySink);
  } else {
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &response.body);
  }
  c.easySetopt(h, CURLOPT_HEADERFUNCTION, readHeader);
  c.easySetopt(h, CURLOPT_HEADERDATA, &response.requestID);
  if (request.timeout.count() > 0) c.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  if (request.connectTimeout.count() > 0) {
    c.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  }
  if (request.stallTimeout.count() > 0) {
    c.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    c.easySetopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout.count()));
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
    std::string text = errorText[0] != '\0' ? errorText : c.easyStrerror(code);
    // A status means the answer had begun: the failure happened while reading its body.
    if (status > 0) throw ReadError(text);
    throw TransportError(text);
  }
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace tovi::client
