#include "output/out_of_memory.h"

#include <string>

namespace tovi::output {

errors::Error outOfMemoryWhilePrinting(std::string_view what) {
  return errors::Error("out of memory while printing " + std::string(what));
}

}  // namespace tovi::output
