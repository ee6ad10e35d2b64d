/*
 * Records a submitted task in _task.json, written beside the out path as indented JSON holding the
 * request file, the submission time in Unix seconds and the task id.
 */
#include "commands/zlt/task_file.h"

#include <chrono>
#include <filesystem>

#include "files/files.h"
#include "json/json.h"

namespace tovi::zlt {

void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile) {
  if (out.empty()) return;
  // Wall-clock time, cut to whole seconds since the epoch for "submitted_at".
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::string content;
  json::Writer w(content, 2);
  w.beginObject();
  w.key("request_file");
  w.string(requestFile);
  w.key("submitted_at");
  w.integer(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  w.key("task_id");
  w.integer(taskID);
  w.endObject();
  try {
    files::replaceFile((std::filesystem::path(files::folderOf(out)) / "_task.json").string(), content, 0644);
  } catch (const std::exception&) {
  }
}

}  // namespace tovi::zlt
