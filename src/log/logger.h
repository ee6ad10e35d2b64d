// Leveled key=value logger on standard error, one serialised write per line.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tovi::log {

enum class Level { Debug = -4, Info = 0, Warn = 4, Error = 8 };

using Duration = std::chrono::nanoseconds;

// One attribute value: text, integer, number, switch or duration.
class Value {
 public:
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(const std::string& s) : v_(s) {}
  Value(std::string&& s) : v_(std::move(s)) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) Value(I i) : v_(static_cast<std::int64_t>(i)) {}
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  template <class Rep, class Period>
  Value(std::chrono::duration<Rep, Period> d) : v_(std::chrono::duration_cast<Duration>(d)) {}

  // The text form of the value before any quoting ("GET", "42", "1.5ms").
  std::string text() const;

 private:
  std::variant<std::string, std::int64_t, double, bool, Duration> v_;
};

struct Attr {
  std::string key;
  Value value;
};

// What every writer of one stream shares (the logger, progress lines of several threads, a
// background notice): one lock, so that each text goes out in one piece and lines never mix. A
// writer that may outlive the stream is turned off by closing it.
class LineLock {
 public:
  using Sink = std::function<void(std::string_view text)>;

  // The text through the sink under the lock; nothing once closed.
  void write(const Sink& sink, std::string_view text);
  // The text written whole to the stream and flushed at once, under the lock; nothing once closed.
  void write(std::ostream& out, std::string_view text);
  // Returns once no write runs; every later write does nothing.
  void close();

 private:
  std::mutex mutex_;
  bool closed_ = false;
};

// Writes "time=... level=INFO msg=... key=value ..." lines at or above a least
// level. Copies share one output and its lock, so lines never interleave.
class Logger {
 public:
  using Sink = std::function<void(std::string_view line)>;  // line ends with '\n'
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Each line written whole to the stream, then flushed, under the lock that the stream's other
  // writers share (a lock of its own when none is given).
  Logger(Level least, std::ostream& out, Clock clock = {}, std::shared_ptr<LineLock> lock = {});
  Logger(Level least, Sink sink, Clock clock = {});

  // -v count: 0 errors only, 1 information and above, 2 or more debug and above.
  static Logger fromVerbosity(int count, std::ostream& out, Clock clock = {}, std::shared_ptr<LineLock> lock = {});

  bool enabled(Level level) const { return static_cast<int>(level) >= static_cast<int>(least_); }

  // The attribute list may be built at run time (attributes that are present only sometimes).
  void log(Level level, std::string_view msg, std::span<const Attr> attrs) const;
  void log(Level level, std::string_view msg, std::initializer_list<Attr> attrs = {}) const {
    log(level, msg, std::span<const Attr>(attrs.begin(), attrs.size()));
  }
  void debug(std::string_view msg, std::initializer_list<Attr> attrs = {}) const { log(Level::Debug, msg, attrs); }
  void info(std::string_view msg, std::initializer_list<Attr> attrs = {}) const { log(Level::Info, msg, attrs); }
  void warn(std::string_view msg, std::initializer_list<Attr> attrs = {}) const { log(Level::Warn, msg, attrs); }
  void error(std::string_view msg, std::initializer_list<Attr> attrs = {}) const { log(Level::Error, msg, attrs); }

 private:
  struct Output;
  Level least_;
  std::shared_ptr<Output> output_;
};

}  // namespace tovi::log
