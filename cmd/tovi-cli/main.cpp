// The program entry: runs the command tree and turns the final error into a message and a status.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cliutil/context.h"
#include "root/root.h"
#include "root/run.h"

namespace {

int run(int argc, char** argv) {
  using namespace tovi;
  cliutil::Context context = cliutil::Context::fromEnvironment(root::Version);
#ifdef TOVI_TEST_ACCOUNT_FROM_ENV
  // Only the test build has this: its end-to-end tests point the account endpoint at a mock.
  if (const auto url = context.environment("TOVI_TEST_ACCOUNT_URL")) context.accountBaseURL = *url;
#endif
  return root::runCommandLine(context, std::vector<std::string>(argv + 1, argv + argc));
}

}  // namespace

int main(int argc, char** argv) {
  const int status = run(argc, argv);
  // The background update check may still be running: end the process without tearing
  // down the statics it uses, once what was printed is out.
  std::cout.flush();
  std::fflush(nullptr);
  std::quick_exit(status);
}
