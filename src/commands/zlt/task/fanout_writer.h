// Player files written behind the fetches, so that a fetching worker's connection never idles
// while a file is made durable.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovi::commands::zlt::task {

// What records handed over and not yet written may hold at most: their content in bytes (a
// single record larger than that is let through once nothing else is pending, so the bound is
// this or the largest record, whichever is larger) and their number. With the answer each
// fetching worker holds, that bounds what a fan-out keeps in memory.
struct PendingWriteBounds {
  std::size_t bytes = std::size_t{32} << 20;
  std::size_t writes = 256;
};

// Small files' fsyncs overlap in the file system's journal; beyond this many at once they gain nothing.
inline constexpr int kMaxWriterThreads = 8;

// Replaces files on writer threads of its own, each through files::replaceFile (a temporary
// file, fsync, rename). A caller that would pass a bound waits until earlier writes have ended.
// Whatever is handed over finishes in its turn: the callbacks run one at a time, in the order
// of handing over, so that progress lines come out in the order the players were fetched.
class FileWriter {
 public:
  // Runs in its turn once the write has ended: the failure, or nullptr when the file is in
  // place. It must not throw.
  using Done = std::function<void(const std::exception* failure)>;

  // At most `threads` (and kMaxWriterThreads) writer threads, started as writes arrive.
  explicit FileWriter(int threads, PendingWriteBounds bounds = {});
  // Waits for everything handed over.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Hands the content over to be written to path with the mode; waits while the bounds are reached.
  void write(std::string path, std::string content, mode_t mode, Done done);
  // Hands over a turn without a file: done(nullptr) runs after everything handed over before.
  void pass(Done done);
  // Returns once everything handed over has finished.
  void drain();

 private:
  struct Job {
    std::uint64_t turn;
    std::string path;
    std::string content;
    mode_t mode;
    Done done;
  };
  struct Ended {
    Done done;
    std::exception_ptr failure;
    bool isWrite;  // not a turn without a file
    std::size_t bytes;
  };
  bool hasRoomFor(std::size_t bytes) const;
  void work();
  // Records the turn as ended and, unless another thread already does, runs the callbacks of
  // every ended turn that is next in order. Called and returns with the lock held.
  void finish(std::unique_lock<std::mutex>& lock, std::uint64_t turn, Ended ended);

  const std::size_t maxThreads_;
  const PendingWriteBounds bounds_;
  std::mutex mutex_;
  std::condition_variable jobsReady_;  // for the writer threads
  std::condition_variable progress_;   // for callers waiting on the bounds, and drain
  std::deque<Job> jobs_;
  std::map<std::uint64_t, Ended> ended_;  // ended turns waiting for an earlier one
  std::uint64_t turnsHanded_ = 0;
  std::uint64_t turnsFinished_ = 0;
  bool finishing_ = false;         // a thread is running callbacks
  std::size_t pendingBytes_ = 0;   // content of files queued, being written or waiting for their turn
  std::size_t pendingWrites_ = 0;  // those files
  std::size_t idleThreads_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tovi::commands::zlt::task
