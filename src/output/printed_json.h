// The JSON writer of what is printed on standard output.
#pragma once

#include <string>
#include <utility>

#include "json/escape.h"
#include "json/writer.h"

namespace tovi::output {

// Two blanks per level, texts escaped for a terminal (DEL and the C1 controls as well), the text
// handed to drain a block at a time when one is given.
inline json::Writer printedJSON(std::string& out, json::Writer::Drain drain = {}) {
  return json::Writer(out, 2, std::move(drain), json::Writer::blockSize, json::Escaping::terminal);
}

}  // namespace tovi::output
