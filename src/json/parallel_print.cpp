#include "json/parallel_print.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "json/source_print.h"

namespace tovi::json {

namespace {

// Thrown through a worker's walk once the calling thread has stopped taking output.
struct Stopped {};

// A run of consecutive items (or sorted members) that a worker walks.
struct ChunkItems {
  std::size_t index;      // its place in the order of the output
  Outline::Cursor items;  // an array's: before its first item
  std::size_t first;      // an object's: the index of its first member
  std::size_t count;
};

// What the chunks are cut from: an array's items in the order of the text, or an object's
// members in their sorted order.
class ChunkSource {
 public:
  explicit ChunkSource(Outline::Cursor items) : items_(items) {}
  explicit ChunkSource(std::span<const SortedMember> members) : members_(members), object_(true) {}

  // The next chunk, the items from where the last one ended up to `bytes` of text and at least
  // one; false once every item is in a chunk.
  bool cut(std::size_t bytes, std::size_t index, ChunkItems& c) {
    c = {index, items_, next_, 0};
    std::size_t taken = 0;
    if (object_) {
      for (; next_ < members_.size() && (c.count == 0 || taken < bytes); ++next_, ++c.count)
        taken += members_[next_].name.size() + members_[next_].value.text().size();
      return c.count > 0;
    }
    std::string_view unusedKey;
    SourceValue item;
    const char* first = nullptr;
    while ((c.count == 0 || taken < bytes) && items_.next(unusedKey, item)) {
      if (first == nullptr) first = item.at;
      ++c.count;
      taken = static_cast<std::size_t>(item.end - first);
    }
    return c.count > 0;
  }

 private:
  Outline::Cursor items_;
  std::span<const SortedMember> members_;
  std::size_t next_ = 0;
  bool object_ = false;
};

// A chunk's walk as the workers make it, whichever source it was cut from.
using ItemsWalk = std::function<void(const ChunkItems& c, std::string& block, const Writer::Drain& handOver)>;

// A chunk under way: the blocks of its output not yet written out, and how its walk ended.
struct Chunk {
  std::vector<std::string> blocks;  // blocks[taken..] wait to be written
  std::size_t taken = 0;
  bool finished = false;
  std::exception_ptr error;  // what ended its walk early
};

// The items of one list: workers claim chunks in order and walk each into blocks, which the
// calling thread hands on, chunk by chunk. Every block is made up front: one per worker to
// write into, at most 2 x workers waiting for the calling thread and one more of the first
// chunk (so that its worker never waits for the chunks behind it), and the one the calling
// thread hands on.
class ChunkedPrint {
 public:
  ChunkedPrint(ChunkSource source, const ParallelPrint& settings, const ItemsWalk& walk, const Writer::Drain& take)
      : settings_(settings),
        walk_(walk),
        take_(take),
        source_(source),
        maxWaiting_(2 * std::size_t{settings.workers}),
        chunks_(2 * std::size_t{settings.workers}) {
    threads_.reserve(settings.workers);
    for (Chunk& c : chunks_) c.blocks.reserve(maxWaiting_ + 1);
    const std::size_t blocks = settings.workers + maxWaiting_ + 2;
    free_.resize(blocks);
    // Room for the block size and a piece of a long text past it.
    for (std::string& block : free_) block.reserve(settings.blockBytes + 66 * 1024);
  }

  ChunkedPrint(const ChunkedPrint&) = delete;
  ChunkedPrint& operator=(const ChunkedPrint&) = delete;

  ~ChunkedPrint() {
    {
      const std::lock_guard lock(m_);
      stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void run() {
    for (unsigned i = 0; i < settings_.workers; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // with the workers there are
      }
    }
    if (threads_.empty()) {
      // The same chunks in the calling thread, so that a walk after this one finds them alike.
      std::string block = takeBlock();
      ChunkItems c;
      for (std::size_t index = 0; source_.cut(settings_.chunkBytes, index, c); ++index) {
        walk_(c, block, take_);
        if (!block.empty()) take_(block);
      }
      return;
    }
    std::unique_lock lock(m_);
    for (;;) {
      ready_.wait(lock, [this] { return headReady(); });
      if (head_ == next_) return;  // every item written
      Chunk& c = chunk(head_);
      if (c.taken < c.blocks.size()) {
        std::string block = std::move(c.blocks[c.taken++]);
        const bool drained = c.taken == c.blocks.size();
        if (drained) {
          c.blocks.clear();
          c.taken = 0;
        }
        // Room again for any worker's block, or for the first chunk's.
        const bool room = waiting_-- == maxWaiting_ || drained;
        lock.unlock();
        take_(block);
        lock.lock();
        block.clear();  // which the drain has done
        free_.push_back(std::move(block));
        if (room) room_.notify_all();
      } else {
        if (c.error) std::rethrow_exception(c.error);
        c.finished = false;
        ++head_;
        room_.notify_all();  // room for a chunk, and a new first chunk
      }
    }
  }

 private:
  Chunk& chunk(std::size_t index) { return chunks_[index % chunks_.size()]; }

  // Whether the calling thread has something to do: a block of the first chunk not written
  // yet, its end, or the end of the items.
  bool headReady() {
    if (head_ == next_) return exhausted_;
    const Chunk& c = chunk(head_);
    return c.taken < c.blocks.size() || c.finished;
  }

  bool roomFor(std::size_t index) { return waiting_ < maxWaiting_ || (index == head_ && chunk(index).blocks.empty()); }

  void work() {
    std::string block = takeBlock();
    while (const std::optional<ChunkItems> c = claim()) {
      std::exception_ptr error;
      try {
        walk_(*c, block, [this, index = c->index](std::string& full) { handOver(index, full); });
      } catch (const Stopped&) {
        return;
      } catch (...) {
        error = std::current_exception();
      }
      try {
        finish(c->index, block, error);
      } catch (const Stopped&) {
        return;
      }
      if (error) return;
    }
  }

  std::string takeBlock() {
    const std::lock_guard lock(m_);
    return takeBlockLocked();
  }

  std::string takeBlockLocked() {
    if (free_.empty()) return {};  // not while the counts above hold
    std::string block = std::move(free_.back());
    free_.pop_back();
    return block;
  }

  // The next chunk: items from the shared source up to chunkBytes of text; none once every
  // item is claimed or the print has ended.
  std::optional<ChunkItems> claim() {
    std::unique_lock lock(m_);
    room_.wait(lock, [this] { return stop_ || failed_ || exhausted_ || next_ < head_ + chunks_.size(); });
    if (stop_ || failed_ || exhausted_) return std::nullopt;
    ChunkItems c;
    if (!source_.cut(settings_.chunkBytes, next_, c)) {
      exhausted_ = true;
      ready_.notify_one();
      return std::nullopt;
    }
    ++next_;
    return c;
  }

  // Queues the block for the calling thread and gives the worker a fresh one.
  void handOver(std::size_t index, std::string& block) {
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return stop_ || roomFor(index); });
    if (stop_) throw Stopped{};
    chunk(index).blocks.push_back(std::move(block));
    ++waiting_;
    block = takeBlockLocked();
    wakeForHead(index);
  }

  // The chunk's last block, which holds everything written before the walk's error if it
  // failed; the error is raised by the calling thread after it, and no more chunks are claimed.
  void finish(std::size_t index, std::string& block, std::exception_ptr error) {
    if (!block.empty()) handOver(index, block);
    const std::lock_guard lock(m_);
    chunk(index).finished = true;
    chunk(index).error = error;
    if (error) {
      failed_ = true;
      room_.notify_all();
    }
    wakeForHead(index);
  }

  // The calling thread waits for the first chunk only; it takes up the later ones' blocks as
  // it comes to them, so waking it for those would be in vain.
  void wakeForHead(std::size_t index) {
    if (index == head_) ready_.notify_one();
  }

  const ParallelPrint settings_;
  const ItemsWalk& walk_;
  const Writer::Drain& take_;

  std::mutex m_;
  std::condition_variable ready_;  // the calling thread waits for output
  std::condition_variable room_;   // workers wait for a chunk to claim or room for a block
  ChunkSource source_;             // where the first item not yet claimed is
  bool exhausted_ = false;         // every item claimed
  bool failed_ = false;
  bool stop_ = false;
  std::size_t head_ = 0;  // the first chunk not yet written out
  std::size_t next_ = 0;  // the next chunk to claim
  std::size_t waiting_ = 0;
  const std::size_t maxWaiting_;
  std::vector<Chunk> chunks_;  // chunk i in chunks_[i % size], for head_ <= i < next_
  std::vector<std::string> free_;
  std::vector<std::thread> threads_;  // joined by the destructor, however run() ends
};

constexpr std::size_t defaultMinArrayBytes = std::size_t{1} << 20;

// As many workers as there are cores up to 4 (none on one core); arrays of a megabyte and
// more, in chunks of 128 KB of items and blocks of 64 KB.
ParallelPrint defaultParallelPrint() {
  const unsigned cores = std::thread::hardware_concurrency();
  // Smaller blocks are fewer pages to fault in, and no slower to hand over.
  return {cores >= 2 ? std::min(cores, 4U) : 0, defaultMinArrayBytes, std::size_t{128} << 10, std::size_t{64} << 10};
}

}  // namespace

void walkItemsInParallel(const Outline& outline, const SourceValue& list, const ParallelPrint& settings,
                         const ChunkWalk& walk, const Writer::Drain& take) {
  const ItemsWalk items = [&walk](const ChunkItems& c, std::string& block, const Writer::Drain& handOver) {
    walk(c.index, c.items, c.count, block, handOver);
  };
  ChunkedPrint(ChunkSource(outline.children(list)), settings, items, take).run();
}

void walkMembersInParallel(std::span<const SortedMember> members, const ParallelPrint& settings,
                           const MemberChunkWalk& walk, const Writer::Drain& take) {
  const ItemsWalk chunk = [&](const ChunkItems& c, std::string& block, const Writer::Drain& handOver) {
    walk(c.index, members.subspan(c.first, c.count), block, handOver);
  };
  ChunkedPrint(ChunkSource(members), settings, chunk, take).run();
}

void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v,
                                  const ParallelPrint& settings) {
  if (settings.workers == 0) return writeGenericSource(w, outline, v);
  // Each chunk's writer takes up the container where the calling thread's has opened it (at
  // `depth`, taken before the workers start): a writer's separators are the same within an
  // object as within an array.
  const auto chunkWriter = [&](std::size_t index, std::string& block, const Writer::Drain& handOver,
                               std::size_t depth) {
    Writer chunk(block, w.indent(), handOver, settings.blockBytes, w.escaping());
    chunk.continueArray(depth, index > 0);
    return chunk;
  };
  const LargeContainers large{
      settings.minArrayBytes,
      [&](Writer& arrayWriter, const SourceValue& array) {
        const std::size_t depth = arrayWriter.depth();
        const ChunkWalk walk = [&](std::size_t index, Outline::Cursor items, std::size_t count, std::string& block,
                                   const Writer::Drain& handOver) {
          Writer chunk = chunkWriter(index, block, handOver, depth);
          writeGenericItems(chunk, outline, items, count);
        };
        walkItemsInParallel(outline, array, settings, walk, [&](std::string& block) { arrayWriter.splice(block); });
      },
      [&](Writer& objectWriter, std::span<const SortedMember> members) {
        const std::size_t depth = objectWriter.depth();
        const MemberChunkWalk walk = [&](std::size_t index, std::span<const SortedMember> chunkMembers,
                                         std::string& block, const Writer::Drain& handOver) {
          Writer chunk = chunkWriter(index, block, handOver, depth);
          writeGenericMembers(chunk, outline, chunkMembers);
        };
        walkMembersInParallel(members, settings, walk, [&](std::string& block) { objectWriter.splice(block); });
      }};
  writeGenericSource(w, outline, v, &large);
}

ParallelPrint parallelPrintFor(std::size_t textBytes) {
  return textBytes < defaultMinArrayBytes ? ParallelPrint{0, defaultMinArrayBytes, 0, 0} : defaultParallelPrint();
}

void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v) {
  writeGenericSourceInParallel(w, outline, v, parallelPrintFor(v.text().size()));
}

}  // namespace tovi::json
