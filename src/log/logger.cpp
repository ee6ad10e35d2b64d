/*
 * Formats each record as one line of key=value pairs (time, level, msg, then the caller's
 * attributes), quoting any text that would not read back as a single bare token. The finished line
 * goes to a sink through a LineLock. Every Logger holds a shared Output with its sink, clock and
 * lock, so copies of a logger write under the same lock. LineLock serialises writes with a mutex
 * and drops them once it is closed.
 */
#include "log/logger.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "text/controls.h"
#include "text/duration.h"
#include "text/number.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::log {

namespace {

const char* levelWord(Level level) {
  switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  // Reached only when level holds a value outside the four enumerators.
  return "INFO";
}

// Texts that would not read back as one bare token get quoted.
bool needsQuoting(std::string_view s) {
  // An empty text is quoted so that the pair still shows a value.
  if (s.empty()) return true;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // A blank, '=', '"' or a control would break the bare key=value form.
      if (b == ' ' || b == '=' || b == '"' || text::isControl(b)) return true;
      ++i;
      continue;
    }
    const text::Rune r = text::decodeRune(s, i);
    // Bytes that are not valid UTF-8, Unicode spaces and characters that do not print all force
    // quoting.
    if (text::isInvalidAt(s, i) || text::isSpace(r.codePoint) || !text::isPrintable(r.codePoint)) return true;
    i += r.size;
  }
  return false;
}

void appendToken(std::string& line, std::string_view s) {
  if (needsQuoting(s)) {
    text::appendQuoted(line, s);
  } else {
    line.append(s);
  }
}

void appendPair(std::string& line, std::string_view key, std::string_view value) {
  // Pairs are separated by one blank, with none before the first.
  if (!line.empty()) line += ' ';
  appendToken(line, key);
  line += '=';
  appendToken(line, value);
}

// The text in one write to the stream, flushed so that it shows at once.
void writeFlushed(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

// RFC 3339 local time with milliseconds: "2026-12-15T10:20:36.123+01:00" or "...Z" at UTC.
std::string formatTimestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(t.time_since_epoch()).count();
  // Rounds toward negative infinity for instants before the epoch. For ms = -1, secs is -1000 /
  // 1000 = -1, so millis below comes out as 999 rather than a negative number.
  const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  std::string out(buf, n);
  // Always 0 to 999, which is what ".%03d" needs.
  const auto millis = static_cast<int>(ms - static_cast<long long>(secs) * 1000);
  std::snprintf(buf, sizeof buf, ".%03d", millis);
  out += buf;
  // tm_gmtoff is the offset in seconds east of UTC for the local time just computed.
  const long offset = local.tm_gmtoff;
  if (offset == 0) return out + "Z";
  const long mag = offset < 0 ? -offset : offset;
  // For an offset of -16200, mag / 3600 is 4 and 16200 / 60 % 60 is 30, which gives "-04:30".
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', mag / 3600, mag / 60 % 60);
  return out + buf;
}

// -v count: 0 errors only, 1 information and above, 2 or more debug and above.
Level levelForVerbosity(int count) {
  // Negative counts are treated like 0.
  if (count <= 0) return Level::Error;
  return count == 1 ? Level::Info : Level::Debug;
}

}  // namespace

void LineLock::write(const Sink& sink, std::string_view text) {
  const std::lock_guard hold(mutex_);
  // closed_ is read under the same mutex that close() takes, so once close() returns no sink call
  // is still running or will start.
  if (!closed_) sink(text);
}

void LineLock::write(std::ostream& out, std::string_view text) {
  // The stream is wrapped in a sink, so both overloads share the lock and the closed check.
  write([&out](std::string_view whole) { writeFlushed(out, whole); }, text);
}

void LineLock::close() {
  const std::lock_guard hold(mutex_);
  closed_ = true;
}

struct Logger::Output {
  Output(Sink s, Clock c, std::shared_ptr<LineLock> l)
      : sink(std::move(s)),
        clock(c ? std::move(c) : Clock([] { return std::chrono::system_clock::now(); })),
        lock(l ? std::move(l) : std::make_shared<LineLock>()) {}
  Sink sink;
  Clock clock;
  std::shared_ptr<LineLock> lock;
};

std::string Value::text() const {
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return text::shortestNumber(d); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    // std::visit picks the conversion for whichever alternative v_ holds.
    std::string operator()(Duration d) const { return text::formatDuration(d); }
  };
  return std::visit(Visitor{}, v_);
}

Logger::Logger(Level least, std::ostream& out, Clock clock, std::shared_ptr<LineLock> lock)
    : least_(least),
      output_(std::make_shared<Output>([&out](std::string_view line) { writeFlushed(out, line); }, std::move(clock),
                                       std::move(lock))) {}

Logger::Logger(Level least, Sink sink, Clock clock)
    : least_(least), output_(std::make_shared<Output>(std::move(sink), std::move(clock), nullptr)) {}

Logger Logger::fromVerbosity(int count, std::ostream& out, Clock clock, std::shared_ptr<LineLock> lock) {
  return Logger(levelForVerbosity(count), out, std::move(clock), std::move(lock));
}

void Logger::log(Level level, std::string_view msg, std::span<const Attr> attrs) const {
  // A disabled level returns before the clock is read or any text is built.
  if (!enabled(level)) return;
  std::string line;
  appendPair(line, "time", formatTimestamp(output_->clock()));
  appendPair(line, "level", levelWord(level));
  appendPair(line, "msg", msg);
  // Attributes follow the fixed keys in the order given, and duplicate keys are written as they
  // come.
  for (const Attr& attr : attrs) appendPair(line, attr.key, attr.value.text());
  // The newline is added before the write, so the whole line, terminator included, goes out in one
  // locked write.
  line += '\n';
  output_->lock->write(output_->sink, line);
}

}  // namespace tovi::log
