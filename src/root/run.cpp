#include "root/run.h"

#include <exception>
#include <ostream>

#include "cli/command.h"
#include "errors/errors.h"
#include "output/print.h"
#include "root/root.h"
#include "text/controls.h"

namespace tovi::root {

int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args,
                   std::unique_ptr<cli::Command>& tree) {
  try {
    tree = newRootCommand(context);
    cli::execute(*tree, args);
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

int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args) {
  std::unique_ptr<cli::Command> tree;
  return runCommandLine(context, args, tree);
}

}  // namespace tovi::root
