/*
 * Tests for the logger's line format "time=… level=… msg=…" followed by attributes. They cover
 * local timestamps with their offsets, quoting of values, filtering by least level, the verbosity
 * mapping, and that concurrent writers never interleave lines, including writers sharing a
 * LineLock. Captured collects each line through a sink and pins the clock to kNow, so the expected
 * times are fixed. WithTimeZone sets TZ for the scope of a test and must exist before the logger
 * writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "log/logger.h"

namespace tovi::log {
namespace {

using namespace std::chrono_literals;

// 2026-12-15T10:20:36.123Z
const std::chrono::system_clock::time_point kNow{std::chrono::milliseconds(1797330036123)};

// Sets TZ for its lifetime and restores the earlier value, or unsets it, on destruction. tzset is
// called each time so local-time conversion picks up the change.
class WithTimeZone {
 public:
  explicit WithTimeZone(const char* tz) {
    // The comma expression saves the old value and records that one existed.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~WithTimeZone() {
    if (hadOld_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ apart from one that was set, so the destructor can unset rather than
  // restore.
  bool hadOld_ = false;
};

// The sink lambda captures this, so a Captured must outlive every logger it makes.
struct Captured {
  std::vector<std::string> lines;
  Logger logger(Level least) {
    return Logger(
        least, [this](std::string_view line) { lines.emplace_back(line); }, [] { return kNow; });
  }
};

// The time of a line is local, with its offset from UTC.
TEST(Logger, TimestampInLocalTime) {
  // In POSIX TZ strings the offset sign is reversed. EST5 is 5 hours behind UTC, and IST-5:30 is
  // 5:30 ahead, so 10:20 becomes 15:50 with +05:30. UTC is written as Z.
  const std::pair<const char*, std::string> cases[] = {
      {"UTC0", "2026-12-15T10:20:36.123Z"},
      {"EST5", "2026-12-15T05:20:36.123-05:00"},
      {"IST-5:30", "2026-12-15T15:50:36.123+05:30"},
  };
  for (const auto& [tz, want] : cases) {
    WithTimeZone zone(tz);
    Captured out;
    out.logger(Level::Info).info("m");
    ASSERT_EQ(out.lines.size(), 1u) << tz;
    EXPECT_EQ(out.lines[0], "time=" + want + " level=INFO msg=m\n") << tz;
  }
}

TEST(Logger, LineLayout) {
  WithTimeZone zone("UTC0");
  struct Case {
    std::string msg;
    std::vector<Attr> attrs;
    std::string want;
  };
  const std::string head = "time=2026-12-15T10:20:36.123Z level=INFO ";
  // A value with spaces, quotes, a newline, or ? and = is quoted, with its quotes and newline
  // escaped inside. The empty string is written as "". A plain URL, non-ASCII text and a backslash
  // stay bare. 1500us is shown as 1.5ms.
  const Case cases[] = {
      {">  API request",
       {{"method", "GET"}, {"url", "http://127.0.0.1:8080/v1/apps"}},
       R"(msg=">  API request" method=GET url=http://127.0.0.1:8080/v1/apps)"},
      {"q", {{"url", "http://x/a?b=1"}}, R"(msg=q url="http://x/a?b=1")"},
      {"values",
       {{"status", 200}, {"ratio", 2.5}, {"ok", true}, {"elapsed", 1500us}, {"id", ""}},
       R"(msg=values status=200 ratio=2.5 ok=true elapsed=1.5ms id="")"},
      {"texts",
       {{"error", "say \"hi\"\n"}, {"name", "caf\xC3\xA9"}, {"k", "a\\b"}},
       "msg=texts error=\"say \\\"hi\\\"\\n\" name=caf\xC3\xA9 k=a\\b"},
  };
  for (const auto& c : cases) {
    Captured out;
    const Logger logger = out.logger(Level::Info);
    logger.log(Level::Info, c.msg, c.attrs);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], head + c.want + "\n");
  }
}

TEST(Logger, LeastLevelFiltersAndNamesLevels) {
  WithTimeZone zone("UTC0");
  Captured out;
  const Logger logger = out.logger(Level::Info);
  logger.debug("hidden");
  logger.info("i");
  logger.warn("w");
  logger.error("e");
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[0], "time=2026-12-15T10:20:36.123Z level=INFO msg=i\n");
  EXPECT_EQ(out.lines[1], "time=2026-12-15T10:20:36.123Z level=WARN msg=w\n");
  EXPECT_EQ(out.lines[2], "time=2026-12-15T10:20:36.123Z level=ERROR msg=e\n");
  EXPECT_FALSE(logger.enabled(Level::Debug));
  EXPECT_TRUE(out.logger(Level::Debug).enabled(Level::Debug));
}

TEST(Logger, LevelForVerbosity) {
  // A count of 0 shows errors only, 1 shows Info and up, and 2 or more shows Debug. The check
  // level >= want relies on the order Debug < Info < Warn < Error.
  const std::pair<int, Level> cases[] = {{0, Level::Error}, {1, Level::Info}, {2, Level::Debug}, {3, Level::Debug}};
  for (const auto& [count, want] : cases) {
    std::ostringstream out;
    const Logger logger = Logger::fromVerbosity(count, out);
    for (const Level level : {Level::Debug, Level::Info, Level::Warn, Level::Error}) {
      EXPECT_EQ(logger.enabled(level), level >= want) << count << " " << static_cast<int>(level);
    }
  }
}

TEST(Logger, ThreadsNeverInterleaveLines) {
  std::ostringstream out;
  // 8 threads each write 300 lines with 200-byte bodies. A line split by another thread fails the
  // regex, and two merged lines change the count from 2400.
  const Logger logger(Level::Debug, out);
  const int threads = 8;
  const int perThread = 300;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&logger, t] {
      for (int i = 0; i < perThread; ++i)
        logger.debug("<  response body", {{"thread", t}, {"body", std::string(200, 'x')}});
    });
  for (auto& th : pool) th.join();

  const std::regex shape(R"(time=\S+ level=DEBUG msg="<  response body" thread=\d body=x{200})");
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    ++count;
  }
  EXPECT_EQ(count, threads * perThread);
}

TEST(LineLock, OtherWritersShareTheLoggersLockUntilItCloses) {
  std::ostringstream out;
  const auto lock = std::make_shared<LineLock>();
  // Threads write through the lock the logger was given, so their lines and the logger's must each
  // arrive whole.
  const Logger logger(Level::Debug, out, {}, lock);
  const int perThread = 300;
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) {
    pool.emplace_back([&logger, t] {
      for (int i = 0; i < perThread; ++i)
        logger.debug("<  response body", {{"thread", t}, {"body", std::string(200, 'x')}});
    });
    pool.emplace_back([&out, &lock, t] {
      for (int i = 0; i < perThread; ++i)
        lock->write(out, "[ZLT_RUN] fanout " + std::to_string(t) + " " + std::string(200, 'y') + "\n");
    });
  }
  for (auto& th : pool) th.join();

  const std::regex shape(
      R"(time=\S+ level=DEBUG msg="<  response body" thread=\d body=x{200}|\[ZLT_RUN\] fanout \d y{200})");
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    ++count;
  }
  EXPECT_EQ(count, 8 * perThread);

  // After close, neither the logger nor lock->write may add anything, which the snapshot
  // comparison checks.
  const std::string written = out.str();
  lock->close();
  logger.error("after the stream went");
  lock->write(out, "late\n");
  EXPECT_EQ(out.str(), written);
}

}  // namespace
}  // namespace tovi::log
