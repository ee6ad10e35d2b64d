// The task file _task.json, which lets a later run re-attach to a submitted task.
#pragma once

#include <cstdint>
#include <string>

namespace tovi::zlt {

// Writes _task.json into the folder of the out path (nothing when that is empty): the request
// file, the time of writing and the task id, replacing an earlier file whole. The folder is not created; failures are ignored,
// because the task id is also in the submitted line.
void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile);

}  // namespace tovi::zlt
