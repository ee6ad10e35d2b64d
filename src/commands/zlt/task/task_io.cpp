#include "commands/zlt/task/task_io.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "cliutil/print.h"
#include "commands/zlt/task/run_line.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/local_file.h"
#include "files/temp_file.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

namespace tovi::commands::zlt::task {

client::Body readRequestFile(const std::string& path) {
  std::string content;
  try {
    content = files::readUserInput(path, kRequestFileLimit);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot read --request-file " + path);
  }
  client::Body body;
  try {
    const json::Document doc = json::parse(std::move(content));
    const json::Value& root = doc.root();
    // A file holding null gives no members, like an empty object.
    if (!root.isObject() && !root.isNull()) {
      throw json::TypeError(std::string(json::kindName(root.kind())), "map[string]interface {}");
    }
    for (const json::Member m : root.members()) body.setRaw(std::string(m.key), std::string(m.value.raw()));
  } catch (const std::exception&) {
    errors::rethrowWrapped("invalid JSON in --request-file " + path);
  }
  return body;
}

void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile,
                   std::chrono::system_clock::time_point submittedAt) {
  if (out.empty()) return;
  std::string content;
  json::Writer w(content, 2);
  w.beginObject();
  w.key("request_file");
  w.string(requestFile);
  w.key("submitted_at");
  w.integer(std::chrono::duration_cast<std::chrono::seconds>(submittedAt.time_since_epoch()).count());
  w.key("task_id");
  w.integer(taskID);
  w.endObject();
  try {
    // Joined as text: the folder that holds the result is where "a/.." leads, which a
    // normalised text would not name when "a" is a link.
    files::replaceFile(files::folderOf(out) + "/_task.json", content, 0644);
  } catch (const std::exception&) {
  }
}

void makeResultDir(const std::string& out) {
  try {
    files::makeDirs(files::folderOf(out), 0755);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot create output dir");
  }
}

namespace {

// The answer's bytes in the out path, its folder created.
void saveResultFile(const std::string& answer, const std::string& out) {
  makeResultDir(out);
  try {
    files::replaceFile(out, answer, 0644);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot write output");
  }
}

}  // namespace

void writeResultOut(const cliutil::Context& context, const std::string& answer, const std::string& out,
                    WroteLine line) {
  if (out.empty()) {
    cliutil::printResult(answer, context);
    return;
  }
  saveResultFile(answer, out);
  if (line == WroteLine::path) {
    writeRunLine(context, "wrote " + out);
    return;
  }
  // The file holds the answer's bytes as they are.
  writeRunLine(context, fmt::format("wrote {} size={:.1f}KB", out, static_cast<double>(answer.size()) / 1024));
}

}  // namespace tovi::commands::zlt::task
