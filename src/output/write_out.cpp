#include "output/write_out.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "errors/errors.h"

namespace tovi::output {

void flushOut(std::ostream& out) {
  out.flush();
  // A failed stream does nothing more, so errno is still the reason its write failed.
  if (out.fail()) throw errors::Error(std::string("write error: ") + std::strerror(errno));
}

void writeOut(std::string_view text, std::ostream& out) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  flushOut(out);
}

}  // namespace tovi::output
