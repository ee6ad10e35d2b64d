// One-line names of table cases: gtest prints a case through its PrintTo, and CTest names the
// case's test after it, so the name stays short and the same from build to build.
#pragma once

#include <string>
#include <vector>

namespace tovi::testing {

// The words as typed on a command line: an empty word as '', a word with a blank in single
// quotes, "(no words)" for none.
inline std::string shownWords(const std::vector<std::string>& words) {
  if (words.empty()) return "(no words)";
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word.empty() || word.find(' ') != std::string::npos ? "'" + word + "'" : word;
  }
  return line;
}

}  // namespace tovi::testing
