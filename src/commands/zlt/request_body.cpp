/*
 * Turns a --request-file into a starting body. The text is parsed as JSON, and each top-level
 * member is copied as raw JSON text, so nested values keep their exact form.
 */
#include "commands/zlt/request_body.h"

#include "files/files.h"
#include "errors/errors.h"
#include "json/json.h"

namespace tovi::zlt {

client::Body readRequestFile(const std::string& path) {
  std::string content;
  try {
    content = files::readFile(path);
  } catch (const std::exception&) {
    // The read failure is rethrown with the flag and the path in front of the message.
    errors::rethrowWrapped("cannot read --request-file " + path);
  }
  client::Body body;
  try {
    const json::Document doc = json::parse(std::move(content));
    const json::Value& root = doc.root();
    // A file holding null gives no members, like an empty object.
    if (!root.isObject() && !root.isNull()) {
      // A top-level array, string or number is rejected, and the message names the kind that was
      // found.
      throw json::TypeError(std::string(json::kindName(root.kind())), "map[string]interface {}");
    }
    // Values go in as their raw JSON text; nothing is re-encoded.
    for (const json::Member m : root.members()) body.setRaw(std::string(m.key), std::string(m.value.raw()));
  } catch (const std::exception&) {
    errors::rethrowWrapped("invalid JSON in --request-file " + path);
  }
  return body;
}

}  // namespace tovi::zlt
