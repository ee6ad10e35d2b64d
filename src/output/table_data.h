// The table a printable record offers for the table format.
#pragma once

#include <concepts>
#include <string>
#include <vector>

namespace tovi::output {

// Column titles and rows of cell texts; a row may hold fewer cells than there are headers.
struct TableData {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

// A record with `TableData tableRows() const`.
template <class T>
concept HasTableRows = requires(const T& v) {
  { v.tableRows() } -> std::convertible_to<TableData>;
};

}  // namespace tovi::output
