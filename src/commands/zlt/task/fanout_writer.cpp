#include "commands/zlt/task/fanout_writer.h"

#include <algorithm>

#include "files/temp_file.h"

namespace tovi::commands::zlt::task {

FileWriter::FileWriter(int threads, PendingWriteBounds bounds)
    : maxThreads_(static_cast<std::size_t>(std::clamp(threads, 1, kMaxWriterThreads))), bounds_(bounds) {}

FileWriter::~FileWriter() {
  drain();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobsReady_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool FileWriter::hasRoomFor(std::size_t bytes) const {
  if (pendingWrites_ == 0) return true;
  return pendingWrites_ < bounds_.writes && pendingBytes_ + bytes <= bounds_.bytes;
}

void FileWriter::write(std::string path, std::string content, mode_t mode, Done done) {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return hasRoomFor(content.size()); });
  jobs_.push_back(Job{turnsHanded_, std::move(path), std::move(content), mode, std::move(done)});
  ++turnsHanded_;
  pendingBytes_ += jobs_.back().content.size();
  ++pendingWrites_;
  // A writer that is awake takes the next job when it comes back to the queue, so one more is
  // woken (or started) only when the queued jobs outnumber those: a wake costs the fetching
  // caller a system call, and on a loaded machine often its processor, before its next request.
  const std::size_t awake = threads_.size() - idleThreads_;
  if (jobs_.size() <= awake) return;
  if (idleThreads_ == 0) {
    if (threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
    return;
  }
  lock.unlock();
  jobsReady_.notify_one();
}

void FileWriter::pass(Done done) {
  std::unique_lock lock(mutex_);
  const std::uint64_t turn = turnsHanded_++;
  finish(lock, turn, Ended{std::move(done), nullptr, false, 0});
}

void FileWriter::drain() {
  // What is still queued is all that is left to wait for: every writer takes part.
  jobsReady_.notify_all();
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return turnsFinished_ == turnsHanded_; });
}

void FileWriter::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleThreads_;
    jobsReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    --idleThreads_;
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();

    std::exception_ptr failure;
    try {
      files::replaceFile(job.path, job.content, job.mode);
    } catch (const std::exception&) {
      failure = std::current_exception();
    }
    const std::uint64_t turn = job.turn;
    Ended ended{std::move(job.done), failure, true, job.content.size()};
    job = {};  // the content goes before the bound counts it as gone

    lock.lock();
    finish(lock, turn, std::move(ended));
  }
}

void FileWriter::finish(std::unique_lock<std::mutex>& lock, std::uint64_t turn, Ended ended) {
  ended_.emplace(turn, std::move(ended));
  if (finishing_) return;
  finishing_ = true;
  for (auto next = ended_.begin(); next != ended_.end() && next->first == turnsFinished_; next = ended_.begin()) {
    Ended current = std::move(next->second);
    ended_.erase(next);
    lock.unlock();
    // A callback that throws ends the program rather than leave every later turn waiting.
    [&current]() noexcept {
      if (!current.failure) return current.done(nullptr);
      try {
        std::rethrow_exception(current.failure);
      } catch (const std::exception& e) {
        current.done(&e);
      }
    }();
    current.done = nullptr;  // what the callback holds goes before the turn counts as finished
    lock.lock();
    ++turnsFinished_;
    if (current.isWrite) {
      pendingBytes_ -= current.bytes;
      --pendingWrites_;
    }
    progress_.notify_all();
  }
  finishing_ = false;
}

}  // namespace tovi::commands::zlt::task
