#include "commands/account/login.h"

#include <fcntl.h>
#include <spawn.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>
#include <tuple>

#include <fmt/format.h>

#include "client/http.h"
#include "commands/account/account_client.h"
#include "errors/errors.h"
#include "files/system_error.h"
#include "json/bind.h"
#include "json/raw.h"
#include "profile/check_api_key.h"
#include "profile/config.h"
#include "profile/config_file.h"
#include "profile/config_lock.h"
#include "profile/mask_key.h"
#include "text/ascii_case.h"
#include "text/controls.h"
#include "text/escape.h"
#include "text/quote.h"

extern char** environ;

namespace tovi::commands::account {

namespace {

constexpr std::chrono::milliseconds kLoginRequestTimeout{30000};

// Every answer of the account endpoint; only the error's message is ever used.
struct APIEnvelopeError {
  std::int64_t code = 0;
  std::string msg;
  static constexpr char typeName[] = "commands.apiEnvelopeError";
  static constexpr auto fields =
      std::make_tuple(json::field("code", &APIEnvelopeError::code), json::field("msg", &APIEnvelopeError::msg));
};

struct APIEnvelope {
  APIEnvelopeError error;
  json::Raw data;
  static constexpr char typeName[] = "commands.apiEnvelope";
  static constexpr auto fields =
      std::make_tuple(json::field("error", &APIEnvelope::error), json::field("data", &APIEnvelope::data));
};

struct CliStartResponse {
  std::string sessionID;
  std::string activationURL;
  static constexpr char typeName[] = "commands.cliStartResponse";
  static constexpr auto fields = std::make_tuple(json::field("session_id", &CliStartResponse::sessionID),
                                                 json::field("activation_url", &CliStartResponse::activationURL));
};

struct CliStatusResponse {
  std::string status;  // "pending", "done"; anything else ends the login
  std::string apiKey;
  std::string prefix;  // shown after "Logged in as"
  static constexpr char typeName[] = "commands.cliStatusResponse";
  static constexpr auto fields = std::make_tuple(json::field("status", &CliStatusResponse::status),
                                                 json::field("api_key", &CliStatusResponse::apiKey, json::omitEmpty),
                                                 json::field("prefix", &CliStatusResponse::prefix, json::omitEmpty));
};

// A request without key or body.
client::HTTPRequest accountRequest(const AccountClient& account, std::string method, std::string_view path) {
  client::HTTPRequest request;
  request.method = std::move(method);
  request.url = account.url(path);
  request.headers = {{"Accept", "application/json"},
                     {"User-Agent", account.userAgent},
                     {"Content-Type", ""}};  // libcurl would label the empty POST as a form
  request.timeout = kLoginRequestTimeout;
  return request;
}

// Sends the request and returns the raw "data" of the answer's envelope.
std::string doUnwrap(const AccountClient& account, const client::HTTPRequest& request) {
  client::HTTPResponse response;
  try {
    response = account.readAnswer(request);
  } catch (const std::exception&) {
    // Also an answer that broke off or passed the client's bound: the transport keeps neither
    // its status nor its partial body.
    errors::rethrowWrapped("connection failed");
  }

  std::optional<APIEnvelope> envelope;
  try {
    envelope = json::decode<APIEnvelope>(response.body);
  } catch (const errors::Error&) {
  }
  // The service's texts enter the messages on one line, their controls shown.
  if (response.status < 400) {
    if (!envelope) {
      throw errors::Error("unexpected response: " + text::escapeControls(response.body, text::Newlines::escape));
    }
    return envelope->data.text;
  }
  if (!envelope || envelope->error.msg.empty()) {
    throw errors::Error(fmt::format("server error ({}): {}", response.status,
                                    text::escapeControls(response.body, text::Newlines::escape)));
  }
  throw errors::Error(fmt::format("API error ({}): {}", response.status,
                                  text::escapeControls(envelope->error.msg, text::Newlines::escape)));
}

std::string cliPost(const AccountClient& account, const std::string& path) {
  return doUnwrap(account, accountRequest(account, "POST", path));
}
std::string cliGet(const AccountClient& account, const std::string& path) {
  return doUnwrap(account, accountRequest(account, "GET", path));
}

template <class R>
R decodePayload(const std::string& payload) {
  try {
    return json::decode<R>(payload);
  } catch (const errors::Error&) {
    throw errors::Error("unexpected response: " + text::escapeControls(payload, text::Newlines::escape));
  }
}

CliStartResponse cliLoginStart(const AccountClient& account) {
  return decodePayload<CliStartResponse>(cliPost(account, "/api/v1/cli/login/start"));
}

CliStatusResponse cliLoginStatus(const AccountClient& account, const std::string& sessionID) {
  return decodePayload<CliStatusResponse>(
      cliGet(account, "/api/v1/cli/login/status/" + text::escapePathSegment(sessionID)));
}

// Why the address must not reach the opener, if it must not: the opener also runs files and
// other schemes (file://, custom handlers), and a control character can hide what is opened.
std::optional<std::string> browserRefusal(std::string_view url) {
  // The ASCII ones, byte by byte: a byte from 80 to 9F is part of a UTF-8 character here.
  for (const unsigned char c : url) {
    if (c < 0x80 && text::isControl(c)) return "the address holds control characters";
  }
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (!text::startsWithFoldASCII(url, scheme)) continue;
    const std::string_view rest = url.substr(scheme.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
  }
  return "the address is not an absolute http:// or https:// URL";
}

// Starts the desktop's URL opener and leaves it running on its own, its output discarded.
void openBrowser(const std::string& url) {
  if (const auto refusal = browserRefusal(url)) throw errors::Error("not opened: " + *refusal);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    throw files::systemError("start", program);
  }
}

// Polls the session until the user approves it; failed polls are retried like "pending".
CliStatusResponse waitForApproval(const cliutil::Context& context, std::ostream& out, const std::string& sessionID) {
  const AccountClient account = accountClient(context);
  const auto deadline = context.clock.steadyNow() + context.loginTiming.limit;
  for (;;) {
    if (context.clock.steadyNow() > deadline) throw errors::Error("login timed out. Please try again");
    std::optional<CliStatusResponse> answer;
    try {
      answer = cliLoginStatus(account, sessionID);
    } catch (const std::exception&) {
    }
    if (!answer || answer->status == "pending") {
      context.clock.sleepFor(context.loginTiming.pollInterval);
      out << "." << std::flush;
      continue;
    }
    if (answer->status != "done") {
      throw errors::Error("login session expired or invalid. Please run 'tovi-cli auth login' again");
    }
    // A key-less approval must never overwrite a stored key.
    if (answer->apiKey.empty()) {
      throw errors::Error("login finished without an API key. Please run 'tovi-cli auth login' again");
    }
    return *answer;
  }
}

void saveLoginProfile(const std::string& folder, std::ostream& out, const std::string& name, const std::string& apiKey,
                      const std::string& prefix) {
  profile::checkAPIKey(apiKey);
  const profile::ConfigLock lock(folder);
  profile::Config config;
  try {
    config = profile::loadConfig(folder);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to load config");
  }
  if (const auto it = config.profiles.find(name); it != config.profiles.end()) {
    out << fmt::format("  Profile {} already exists (key: {}), overwriting.\n", text::quote(name),
                       profile::maskKey(it->second.apiKey));
  }
  config.profiles[name] = profile::Profile{apiKey};
  if (config.defaultProfile.empty()) config.defaultProfile = name;
  try {
    profile::saveConfig(folder, config);
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to save config");
  }
  // The prefix comes from the service too.
  out << fmt::format("\n✓ Logged in as {}. Profile: {}", text::escapeControls(prefix, text::Newlines::escape),
                     text::quote(name))
      << (config.defaultProfile == name ? " (default)" : "") << "\n";
}

}  // namespace

void runLogin(const cliutil::Context& context, const LoginOptions& options, const std::vector<std::string>&) {
  std::ostream& out = *context.out;
  CliStartResponse session;
  try {
    session = cliLoginStart(accountClient(context));
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to start login");
  }

  // The address comes from the service: shown on its line, never obeyed.
  out << "Opening browser to complete login...\n\n"
      << "  " << text::escapeControls(session.activationURL, text::Newlines::escape) << "\n\n"
      << "If the browser does not open, visit the URL above manually.\n";
  try {
    openBrowser(session.activationURL);
  } catch (const std::exception& e) {
    out << "  (could not open browser automatically: " << e.what() << ")\n";
  }
  out << "\nWaiting for authorization" << std::flush;

  const CliStatusResponse approved = waitForApproval(context, out, session.sessionID);
  out << " ✓\n";
  saveLoginProfile(context.configDir, out, options.profile, approved.apiKey, approved.prefix);
}

}  // namespace tovi::commands::account
