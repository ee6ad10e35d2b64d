// Printing typed records on an output stream as a table, JSON or YAML.
#pragma once

#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/errors.h"
#include "json/bind.h"
#include "json/writer.h"
#include "output/format.h"
#include "output/out_of_memory.h"
#include "output/printed_json.h"
#include "output/table.h"
#include "output/table_data.h"
#include "output/write_out.h"
#include "output/yaml.h"

namespace tovi::output {

// The value as JSON indented by two blanks, then a newline: records with their declared
// fields, maps with sorted keys, raw members re-indented.
template <class T>
void printJSON(const T& value, std::ostream& out) {
  std::string text;
  json::Writer w = printedJSON(text);
  json::encode(w, value);
  text += '\n';
  writeOut(text, out);
}

// The value as YAML, made from its JSON form (so with the JSON names), written from that text.
template <class T>
void printYAML(const T& value, std::ostream& out) {
  std::string text;
  try {
    text = json::toText(value);
  } catch (const std::bad_alloc&) {
    throw outOfMemoryWhilePrinting(json::typeNameOf<T>() + " as YAML");
  } catch (const std::exception&) {
    errors::rethrowWrapped("failed to serialize for yaml");
  }
  printJSONTextAsYAML(text, json::typeNameOf<T>(), out);
}

// A typed record in a format that parseFormat gave: JSON, YAML, or its own table when it
// has tableRows() (JSON otherwise).
template <class T>
void print(const T& value, std::string_view format, std::ostream& out) {
  if (format == jsonFormat) {
    printJSON(value, out);
  } else if (format == yamlFormat) {
    printYAML(value, out);
  } else if constexpr (HasTableRows<T>) {
    TableData table = value.tableRows();
    std::string text;
    writeTable(text, table.headers, table.rows);
    writeOut(text, out);
  } else {
    printJSON(value, out);
  }
}

}  // namespace tovi::output
