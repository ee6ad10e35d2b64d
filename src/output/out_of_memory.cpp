/*
 * Joins a fixed prefix with what was being printed into one message.
 */
#include "output/out_of_memory.h"

namespace tovi::output {

std::string outOfMemoryMessage(std::string_view what) {
  std::string message = "out of memory while printing ";
  message += what;
  return message;
}

}  // namespace tovi::output
