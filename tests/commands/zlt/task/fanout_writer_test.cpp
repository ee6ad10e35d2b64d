// The writer behind the fan-out: files in place with their mode, failures handed to the
// callback, and callers held back at the bounds on pending writes.
#include "commands/zlt/task/fanout_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>

#include "support/cli_runner.h"

namespace tovi::commands::zlt::task {
namespace {

TEST(FanoutWriterTest, WritesEveryFileAndReportsFailures) {
  tovi::testing::TempDir dir;
  ASSERT_EQ(::mkdir((dir.path() + "/taken.json").c_str(), 0755), 0);
  std::atomic<int> written{0};
  std::string failure;
  {
    FileWriter writer(3);
    for (int i = 0; i < 40; ++i) {
      writer.write(dir.path() + "/" + std::to_string(i) + ".json", "record " + std::to_string(i), 0644,
                   [&](const std::exception* e) { written += e == nullptr ? 1 : 0; });
    }
    writer.write(dir.path() + "/taken.json", "x", 0644, [&](const std::exception* e) {
      ASSERT_NE(e, nullptr);
      failure = e->what();
    });
    writer.drain();
    EXPECT_EQ(written.load(), 40);
    EXPECT_EQ(failure, "rename " + dir.path() + "/taken.json: is a directory");
  }
  for (int i = 0; i < 40; ++i) {
    const std::string path = dir.path() + "/" + std::to_string(i) + ".json";
    EXPECT_EQ(tovi::testing::readFile(path), "record " + std::to_string(i));
    EXPECT_EQ(tovi::testing::fileMode(path), 0644u);
  }
}

TEST(FanoutWriterTest, CallersWaitAtTheBounds) {
  struct Case {
    std::string name;
    PendingWriteBounds bounds;
    std::size_t size;  // of every record
    int fitting;       // records handed over before the next must wait
  };
  const Case cases[] = {
      {"by number", {1 << 20, 3}, 10, 3},
      {"by bytes", {100, 50}, 40, 2},
      {"one record above the byte bound", {100, 50}, 500, 1},
  };
  for (const Case& c : cases) {
    tovi::testing::TempDir dir;
    std::latch release(1);
    std::atomic<int> done{0};
    std::atomic<bool> released{false};
    FileWriter writer(1, c.bounds);
    // The first record's callback holds the only writer thread, so nothing pending goes away.
    const auto hold = [&](const std::exception*) {
      release.wait();
      ++done;
    };
    for (int i = 0; i < c.fitting; ++i) {
      writer.write(dir.path() + "/" + std::to_string(i), std::string(c.size, 'x'), 0644, hold);
    }
    std::thread opener([&] {
      released = true;
      release.count_down();
    });
    // Returns only once a pending write has ended, which the opener allows.
    writer.write(dir.path() + "/next", std::string(c.size, 'x'), 0644, [&](const std::exception*) { ++done; });
    EXPECT_TRUE(released.load()) << c.name;
    EXPECT_GE(done.load(), 1) << c.name;
    opener.join();
    writer.drain();
    EXPECT_EQ(done.load(), c.fitting + 1) << c.name;
  }
}

}  // namespace
}  // namespace tovi::commands::zlt::task
