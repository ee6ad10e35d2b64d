// One-line names of table cases: gtest prints a case through its PrintTo, and CTest names the
// case's test after it, so the name stays short and the same from build to build.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tovi::testing {

// The words as typed on a command line: an empty word as '', a word with a blank in single
// quotes, "(no words)" for none; beyond 40 bytes cut, at a character's start, and ended by "...".
inline std::string shownWords(const std::vector<std::string>& words) {
  constexpr std::size_t kMostBytes = 40;
  if (words.empty()) return "(no words)";
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word.empty() || word.find(' ') != std::string::npos ? "'" + word + "'" : word;
  }
  if (line.size() <= kMostBytes) return line;
  std::size_t cut = kMostBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "...";
}

}  // namespace tovi::testing
