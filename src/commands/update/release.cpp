/*
 * Reads the latest-release record with one GET. The body's first JSON value is decoded, and only
 * its "data" member is kept. Versions are ordered by their numeric major, minor and patch triple.
 * The background check runs the same fetch and comparison on a detached thread and hands any
 * notice to a sink.
 */
#include "commands/update/release.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "client/http.h"
#include "errors/errors.h"
#include "text/controls.h"

namespace tovi::commands::update {
namespace {

// The envelope of the endpoint's answer: the release sits under "data", and only that member is
// returned.
struct ReleaseAnswer {
  CliRelease data;
  static constexpr char typeName[] = "commands.releaseAnswer";
  static constexpr auto fields = std::make_tuple(json::field("data", &ReleaseAnswer::data));
};

// The first JSON value of the text; whatever follows it is ignored.
json::Document parseFirstValue(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::SyntaxError& e) {
    // An error at offset 0 leaves no value before it to keep, and an error at or past the end
    // means the whole text was one broken value. In both cases the error goes out as it is.
    if (e.offset() == 0 || e.offset() >= text.size()) throw;
    try {
      // Only the text before the error is parsed again, so `{"data":{...}} junk` yields the
      // object.
      return json::parse(text.substr(0, e.offset()));
    } catch (const json::SyntaxError&) {
    }
    // This rethrows the outer syntax error, not the one from the shorter retry.
    throw;
  }
}

std::string_view withoutV(std::string_view version) {
  // Only one "v" goes: "vv1.2" keeps "v1.2", whose first piece then reads as 0.
  if (!version.empty() && version.front() == 'v') version.remove_prefix(1);
  return version;
}

// A decimal integer; 0 when it does not read, the largest value when it overflows. No sign can
// reach here: splitVer has cut the text at its first "-" and "+".
std::int64_t versionPiece(std::string_view piece) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // A piece too big for int64, such as "99999999999999999999", still ranks above every smaller
  // number instead of falling to 0.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::int64_t>::max();
  // An empty piece, or one with trailing text such as "3rc", reads as 0.
  if (ec != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

// a is an older version than b.
bool semverLess(std::string_view a, std::string_view b) { return splitVer(a) < splitVer(b); }

}  // namespace

CliRelease fetchLatest(const account::AccountClient& account) {
  client::HTTPRequest request = account.plainGet(account.url("/api/v1/cli/releases/latest"));
  request.timeout = account.timing.smallAnswer;
  client::HTTPResponse response;
  try {
    response = account.readAnswer(request);
  } catch (const client::ReadError&) {
    errors::rethrowWrapped("failed to parse release info");
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to fetch release info");
  }
  // Any status but 200 is rejected before decoding, other 2xx codes included.
  if (response.status != 200) throw errors::Error(fmt::format("release API returned {}", response.status));
  try {
    return json::decode<ReleaseAnswer>(parseFirstValue(response.body).root()).data;
  } catch (const errors::Error&) {
    errors::rethrowWrapped("failed to parse release info");
  }
}

std::array<std::int64_t, 3> splitVer(std::string_view version) {
  version = withoutV(version);
  // The cut at "-" comes first: "1.2.3+build-5" becomes "1.2.3+build", then "1.2.3".
  version = version.substr(0, version.find('-'));
  version = version.substr(0, version.find('+'));
  std::array<std::int64_t, 3> parts{0, 0, 0};
  for (std::int64_t& part : parts) {
    const std::size_t dot = version.find('.');
    part = versionPiece(version.substr(0, dot));
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return parts;
}

bool releaseIsNewer(std::string_view running, std::string_view release) {
  // splitVer takes off one more "v", so up to two leading "v" are dropped on this path.
  return semverLess(withoutV(running), withoutV(release));
}

std::optional<std::string> updateNotice(const std::string& releaseVersion, const std::string& runningVersion) {
  // "unknown" would split to {0,0,0}, which every numbered release beats, so it gets no notice.
  if (withoutV(runningVersion) == "unknown" || !releaseIsNewer(runningVersion, releaseVersion)) return std::nullopt;
  return fmt::format("\n💡 tovi-cli {} is available (you have {}). Run 'tovi-cli update install' to upgrade.\n\n",
                     text::escapeControls(releaseVersion, text::Newlines::escape), runningVersion);
}

void checkForUpdate(account::AccountClient account, std::string runningVersion, NoticeSink sink) {
  // The lambda owns moved copies of everything it uses, since the detached thread can outlive the
  // caller's locals.
  auto check = [account = std::move(account), running = std::move(runningVersion), sink = std::move(sink)] {
    try {
      const CliRelease latest = fetchLatest(account);
      if (const auto notice = updateNotice(latest.version, running)) sink(*notice);
    } catch (...) {
      // The check never disturbs the command it runs beside.
    }
  };
  try {
    // Nobody joins the thread. std::thread reports a failure to start with std::system_error.
    std::thread(std::move(check)).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the command goes on without the check.
  }
}

}  // namespace tovi::commands::update
