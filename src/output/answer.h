// Printing an answer body as the service sent it: JSON with sorted member names, YAML from its
// generic form, or a generic table.
#pragma once

#include <ostream>
#include <string_view>

namespace tovi::output {

// The body in a format that parseFormat gave: JSON with sorted member names or YAML from its
// generic form; in table format a table of its "data" list or object. A body that is not JSON
// is printed as text with its control characters escaped, followed by a newline. JSON and
// tables are written from the text without building its tree where the bytes come out the same.
void printRaw(std::string_view body, std::string_view format, std::ostream& out);

// printRaw of the answer's lone "data" member when it has one that is not null (the envelope's
// unwrapping), else of the whole answer, from one reading of the answer.
void printAnswer(std::string_view answer, std::string_view format, std::ostream& out);

// Which value of a body is printed: the body, or its lone "data" member as printAnswer takes it.
enum class Shown { body, loneData };

// printRaw and printAnswer as they print through the tree of the body only: the reference that
// the way straight from the text matches byte for byte (the fuzz target and the tests hold it to it).
void printThroughTree(std::string_view body, Shown shown, std::string_view format, std::ostream& out);

}  // namespace tovi::output
