// Runs a printing function against a temporary file and returns what it wrote.
#pragma once

#include <cstdio>
#include <string>

namespace tovi::output::testing {

template <class F>
std::string capture(F print) {
  std::FILE* f = std::tmpfile();
  print(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace tovi::output::testing
