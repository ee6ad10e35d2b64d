// The program entry: runs the command tree and turns the final error into a message and a status.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cliutil/context.h"
#include "root/root.h"
#include "root/run.h"

int main(int argc, char** argv) {
  using namespace tovi;
  cliutil::Context context = cliutil::Context::fromEnvironment(root::Version);
#ifdef TOVI_TEST_ACCOUNT_FROM_ENV
  // Only the test build has this: its end-to-end tests point the account endpoint at a mock,
  // and end a trickling transfer after seconds rather than the minute a user's run allows.
  if (const auto url = context.environment("TOVI_TEST_ACCOUNT_URL")) context.accountBaseURL = *url;
  if (const auto seconds = context.environment("TOVI_TEST_ACCOUNT_SPEED_WINDOW_SECONDS")) {
    context.accountTiming.speedFloor.window = std::chrono::seconds(std::stoi(*seconds));
  }
#endif
  std::unique_ptr<cli::Command> tree;
  const int status = root::runCommandLine(context, std::vector<std::string>(argv + 1, argv + argc), tree);
  // Once what was printed is out, end the process without destructors: the background update
  // check may still be using statics, and the tree and the context are left to the exit rather
  // than freed piece by piece.
  std::cout.flush();
  std::fflush(nullptr);
  std::quick_exit(status);
}
