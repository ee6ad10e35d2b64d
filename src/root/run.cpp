#include "root/run.h"

#include <exception>
#include <new>
#include <ostream>

#include "cli/command.h"
#include "cli/execute.h"
#include "errors/errors.h"
#include "output/write_out.h"
#include "root/root.h"
#include "text/controls.h"

namespace tovi::root {
namespace {

// Once the command has ended, however it ends, nothing more reaches the run's error stream from
// another thread: the background update check may outlive the run (and a test's stream), and
// what it finds too late is dropped, as when the process has exited.
struct ErrorStreamCloser {
  log::LineLock& errLock;
  ~ErrorStreamCloser() { errLock.close(); }
};

}  // namespace

int runCommandLine(cliutil::Context& context, const std::vector<std::string>& args,
                   std::unique_ptr<cli::Command>& tree) {
  try {
    const ErrorStreamCloser closer{*context.errLock};
    tree = newRootCommand(context);
    cli::execute(*tree, args);
    // Whatever the command printed must have arrived: a full disk is an error, not success.
    output::flushOut(*context.out);
  } catch (const std::bad_alloc&) {
    context.out->flush();
    *context.err << "Error: out of memory\n" << std::flush;
    return 1;
  } catch (const std::exception& e) {
    // No other thread writes now (see ErrorStreamCloser).
    context.out->flush();
    // Service text came onto its line where it entered the message; whatever else a message
    // quotes (a path, a library's reason) still has its controls shown, never obeyed, and the
    // program's own lines stay lines.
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
