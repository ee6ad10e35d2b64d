// A small command tree for the cli tests: a root with global flags and groups, a group with
// leaves of every flag kind, a group without run handler (whose leaf takes a file and a folder)
// and a group with its own hook, these two declared to be built when first needed.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tovi::cli::testing {

struct TestTree {
  std::unique_ptr<Command> root;
  std::vector<std::string> log;  // hooks and run handlers append their names here
  std::ostringstream out;
  Command* ran = nullptr;  // the command whose run handler ran
  std::vector<std::string> ranArgs;

  TestTree();
  // Runs the words and returns the error text, or "" on success.
  std::string run(const std::vector<std::string>& words);
  Command& find(const std::vector<std::string>& path);
};

}  // namespace tovi::cli::testing
