// Runs a printing function against a string stream and returns what it wrote.
#pragma once

#include <sstream>
#include <string>

namespace tovi::output::testing {

template <class F>
std::string capture(F print) {
  std::ostringstream out;
  print(out);
  return out.str();
}

}  // namespace tovi::output::testing
