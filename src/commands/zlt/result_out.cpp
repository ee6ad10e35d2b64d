/*
 * Delivers a task's answer, either through the command's printer or into the --out file. For a
 * file it creates the folder first and then reports the written path as a [ZLT_RUN] line on
 * standard error.
 */
#include "commands/zlt/result_out.h"

#include "cliutil/print.h"
#include "files/files.h"
#include "commands/zlt/run_line.h"
#include "errors/errors.h"

namespace tovi::zlt {

void makeResultDir(const std::string& out) {
  try {
    // Only the folder that holds out is created, not out itself.
    files::makeDirs(files::folderOf(out), 0755);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot create output dir");
  }
}

void saveResultFile(const std::string& answer, const std::string& out) {
  makeResultDir(out);
  try {
    files::replaceFile(out, answer, 0644);
  } catch (const std::exception&) {
    errors::rethrowWrapped("cannot write output");
  }
}

void writeResultOut(const cli::Command& cmd, const std::string& answer, const std::string& out) {
  // An empty out means no --out was given, so the answer goes to standard output in the command's
  // format.
  if (out.empty()) {
    cliutil::printResult(answer, cmd);
    return;
  }
  saveResultFile(answer, out);
  // Reached only after a successful save; a failed save throws before this line.
  writeRunLine("wrote " + out);
}

}  // namespace tovi::zlt
