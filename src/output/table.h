// Text tables: a record's own table, and the generic tables built from raw answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tovi::output {

// The header line and one line per row, cells joined by tabs and aligned in columns.
void writeTable(std::string& out, const std::vector<std::string>& headers,
                const std::vector<std::vector<std::string>>& rows);

// A list of items (a JSON array, or null for none): "(no results)" when empty; a table with
// the union of the items' member names as columns when every item is an object (or null);
// else the whole list as indented JSON.
void writeSliceTable(std::string& out, const json::Value& list);

// One line "name:<tab>cell" per member of an object; of equal names the last counts.
void writeKVTable(std::string& out, const json::Value& object);

// A value as one cell: a text as it is (null as an empty cell), an integer literal that a
// double would change as it stands, a whole number in decimal,
// another number in its shortest form, a boolean as true or false, anything else as its JSON text.
std::string formatCell(const json::Value& v);
// formatCell of a number by its literal.
std::string formatNumberCell(std::string_view literal);

}  // namespace tovi::output
