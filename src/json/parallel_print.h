// The generic form of a large text written on a few threads: a large array's items in chunks,
// each walked by a worker into blocks of its own, the blocks written out in order.
#pragma once

#include <cstddef>

#include "json/outline.h"
#include "json/writer.h"

namespace tovi::json {

// How the print divides its work; tests force it onto small texts.
struct ParallelPrint {
  unsigned workers;           // threads that walk chunks; 0: the walk stays serial
  std::size_t minArrayBytes;  // of an array's text, for its items to go to the workers
  std::size_t chunkBytes;     // of item text a worker walks at a time (at least one item)
  std::size_t blockBytes;     // of output a worker hands over at a time
};

// As many workers as there are cores up to 4 (none on one core); arrays of a megabyte and
// more, in chunks of 128 KB of items and blocks of 64 KB.
ParallelPrint defaultParallelPrint();

// writeGenericSource, the same bytes through w, with the items of each array of at least
// minArrayBytes walked by the workers, the output of one chunk after another handed to w in the
// calling thread. Memory: besides the walks' own, 3 x workers + 2 blocks of blockBytes (a block
// passes it by at most one name or one piece of a long text), 2 x workers chunks under way.
// A worker's error reaches the caller after all the output before it has gone through w; a
// failed write through w stops the workers. No thread outlives the call.
void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v,
                                  const ParallelPrint& settings);
// With defaultParallelPrint(), which only a value large enough to hold such an array asks for.
void writeGenericSourceInParallel(Writer& w, const Outline& outline, const SourceValue& v);

}  // namespace tovi::json
