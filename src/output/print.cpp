#include "output/print.h"

#include <cerrno>
#include <cstring>

namespace tovi::output {

namespace {

bool writeAll(std::string_view text, std::ostream& out) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return !out.fail();
}

}  // namespace

void writeOut(std::string_view text, std::ostream& out) {
  if (!writeAll(text, out)) throw errors::Error(std::string("write error: ") + std::strerror(errno));
}

}  // namespace tovi::output
