// What a panel task reads and writes: the request file, the --out result and _task.json.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/body.h"
#include "cliutil/context.h"

namespace tovi::commands::zlt::task {

// The most a request file may hold.
inline constexpr std::size_t kRequestFileLimit = std::size_t{64} << 20;

// The top-level object of a JSON request file (which may be a pipe) as a body. Failures:
// "cannot read --request-file <path>: ..." and "invalid JSON in --request-file <path>: ...".
client::Body readRequestFile(const std::string& path);

// Writes _task.json into the folder of the out path (nothing when that is empty): the request
// file, the submit time and the task id, replacing an earlier file whole. The folder is not
// created; failures are ignored, because the task id is also in the submitted line.
void writeTaskJSON(const std::string& out, std::int64_t taskID, const std::string& requestFile,
                   std::chrono::system_clock::time_point submittedAt);

// Creates the out path's folder and its parents (mode 0755); "cannot create output dir: ...".
void makeResultDir(const std::string& out);

// How the run line after a saved result reads.
enum class WroteLine {
  path,         // "[ZLT_RUN] wrote <out>"
  pathAndSize,  // "[ZLT_RUN] wrote <out> size=<KiB, one decimal>KB"
};

// Without an out path the answer is printed in the command's output format; with one its bytes
// are saved there as they are and the wrote line follows. The folder is created (mode 0755) and
// an earlier file (mode 0644) replaced whole through a rename, so that an interrupted write
// leaves the old file and a link planted at the name is replaced, not written through.
// Failures: "cannot create output dir: ..." and "cannot write output: ...".
void writeResultOut(const cliutil::Context& context, const std::string& answer, const std::string& out,
                    WroteLine line = WroteLine::path);

}  // namespace tovi::commands::zlt::task
