// Times the re-print's first pass over one answer in process: Outline::read (the check of the
// whole text and its containers' ends), and the walk over its outline that finds every value's
// extent. Prints the fastest of RUNS runs of each, in milliseconds.
// usage: outline_time FILE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "json/outline.h"

namespace {

using tovi::json::Outline;
using tovi::json::SourceValue;

// Visits every value below v through the outline's cursors; returns how many it met.
std::size_t walk(const Outline& outline, const SourceValue& root) {
  std::size_t values = 0;
  std::vector<Outline::Cursor> stack{outline.children(root)};
  std::string_view key;
  SourceValue value;
  while (!stack.empty()) {
    if (!stack.back().next(key, value)) {
      stack.pop_back();
      continue;
    }
    ++values;
    stack.push_back(outline.children(value));
  }
  return values;
}

template <class F>
double fastestMilliseconds(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times.front();  // the least disturbed run: the machine may be shared
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: outline_time FILE [RUNS]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int runs = argc > 2 ? std::stoi(argv[2]) : 20;
  std::size_t values = 0;
  const double read = fastestMilliseconds(runs, [&] { values += Outline::read(text).root().end != nullptr; });
  const Outline outline = Outline::read(text);
  const double cursor = fastestMilliseconds(runs, [&] { values += walk(outline, outline.root()); });
  std::printf("Outline::read %.2f ms, walk of every value %.2f ms (%zu MB, %zu)\n", read, cursor, text.size() >> 20,
              values);
}
