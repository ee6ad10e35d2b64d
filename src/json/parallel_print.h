// A large list's items (or a large object's sorted members) walked on a few threads in chunks,
// each by a worker into blocks of its own, the blocks handed on in order; the generic form of a
// large text written so.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "json/outline.h"
#include "json/source_print.h"
#include "json/writer.h"

namespace tovi::json {

// How the print divides its work; tests force it onto small texts.
struct ParallelPrint {
  unsigned workers;           // threads that walk chunks; 0: the walk stays serial
  std::size_t minArrayBytes;  // of an array's (or object's) text, for its items (or members) to go to the workers
  std::size_t chunkBytes;     // of item text a worker walks at a time (at least one item)
  std::size_t blockBytes;     // of output a worker hands over at a time
};

// For a text of a megabyte or more, as many workers as there are cores up to 4 (none on one
// core), arrays of a megabyte and more in chunks of 128 KB of items and blocks of 64 KB; no
// workers for a smaller text, whose print does without counting the cores (a few system calls).
ParallelPrint parallelPrintFor(std::size_t textBytes);

// A chunk's walk on a worker: writes the output of the `count` items that `items` steps through
// (the chunk numbered `index` in the order of the output) into block, handing it on through
// handOver whenever it passes blockBytes, which leaves it empty.
using ChunkWalk = std::function<void(std::size_t index, Outline::Cursor items, std::size_t count, std::string& block,
                                     const Writer::Drain& handOver)>;

// The items of list walked in chunks by the workers, each block of output handed to take in
// the calling thread, one chunk's after another. Memory, errors and threads as below; a throw
// from take stops the workers. Where no worker starts, the same chunks are walked one after
// another in the calling thread: the chunks of a list are the same in every walk.
void walkItemsInParallel(const Outline& outline, const SourceValue& list, const ParallelPrint& settings,
                         const ChunkWalk& walk, const Writer::Drain& take);

// A chunk's walk over an object's members, the chunk's own in their sorted order.
using MemberChunkWalk = std::function<void(std::size_t index, std::span<const SortedMember> members, std::string& block,
                                           const Writer::Drain& handOver)>;
// The same over an object's sorted members, chunks cut from them in their order.
void walkMembersInParallel(std::span<const SortedMember> members, const ParallelPrint& settings,
                           const MemberChunkWalk& walk, const Writer::Drain& take);

// writeGenericSource, the same bytes through w, with the items of each array and the sorted
// members of each object of at least minArrayBytes walked by the workers, the output of one chunk after another handed
// to w in the calling thread. Memory: besides the walks' own, 3 x workers + 2 blocks of blockBytes (a block passes it
// by at most one name or one piece of a long text), 2 x workers chunks under way. A worker's error reaches the caller
// after all the output before it has gone through w; a failed write through w stops the workers. No thread outlives the
// call.
void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v,
                                  const ParallelPrint& settings);
// With parallelPrintFor(the size of v's text).
void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v);

}  // namespace tovi::json
