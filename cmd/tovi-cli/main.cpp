// The program entry: runs the command tree and turns the final error into a message and a status.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "client/client.h"
#include "errors/errors.h"
#include "root/root.h"
#include "text/controls.h"

#ifdef TOVI_TEST_ACCOUNT_FROM_ENV
#include "commands/login.h"
#endif

namespace {

int run(int argc, char** argv) {
  using namespace tovi;
  client::applyEndpointOverride();
  client::version = root::Version;
#ifdef TOVI_TEST_ACCOUNT_FROM_ENV
  // Only the test build has this: its end-to-end tests point the account endpoint at a mock.
  if (const char* url = std::getenv("TOVI_TEST_ACCOUNT_URL")) commands::loginBaseURL = url;
#endif
  try {
    auto rootCommand = root::newRootCommand();
    cli::execute(*rootCommand, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cout.flush();
    std::fflush(stdout);
    // The text may quote the service (an HTML error page, a request id): shown, never obeyed.
    std::fprintf(stderr, "Error: %s\n", text::escapeControls(e.what()).c_str());
    return errors::exitCodeOf(e);
  } catch (...) {
    std::cout.flush();
    std::fflush(stdout);
    std::fprintf(stderr, "Error: unknown error\n");
    return 1;
  }
  return 0;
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
