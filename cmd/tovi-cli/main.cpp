// The program entry: runs the command tree and turns the final error into a message and a status.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/command.h"
#include "client/client.h"
#include "errors/errors.h"
#include "root/root.h"

int main(int argc, char** argv) {
  using namespace tovi;
  client::applyEndpointOverride();
  client::version = root::Version;
  try {
    auto rootCommand = root::newRootCommand();
    cli::execute(*rootCommand, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: %s\n", e.what());
    return errors::exitCodeOf(e);
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: unknown error\n");
    return 1;
  }
  return 0;
}
