// The program entry: runs the command tree and turns the final error into a message and a status.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cliutil/context.h"
#include "errors/errors.h"
#include "output/print.h"
#include "root/root.h"
#include "text/controls.h"

namespace {

int run(int argc, char** argv) {
  using namespace tovi;
  cliutil::Context context = cliutil::Context::fromEnvironment(root::Version);
#ifdef TOVI_TEST_ACCOUNT_FROM_ENV
  // Only the test build has this: its end-to-end tests point the account endpoint at a mock.
  if (const char* url = std::getenv("TOVI_TEST_ACCOUNT_URL")) context.accountBaseURL = url;
#endif
  try {
    auto rootCommand = root::newRootCommand(context);
    cli::execute(*rootCommand, std::vector<std::string>(argv + 1, argv + argc));
    // Whatever the command printed must have arrived: a full disk is an error, not success.
    output::flushOut(*context.out);
  } catch (const std::exception& e) {
    context.out->flush();
    // The text may quote the service (an HTML error page, a request id): shown, never obeyed.
    *context.err << "Error: " << text::escapeControls(e.what()) << "\n" << std::flush;
    return errors::exitCodeOf(e);
  } catch (...) {
    context.out->flush();
    *context.err << "Error: unknown error\n" << std::flush;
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
