// A handler declared on its options gets the context, the options bound from its flags and the
// arguments, and never the Command.
#include "cliutil/handler.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/execute.h"

namespace tovi::cliutil {
namespace {

struct EchoOptions {
  bool loud = false;
  std::string name;
};

void runEcho(const Context& context, const EchoOptions& options, const Args& args) {
  *context.out << (options.loud ? "LOUD " : "") << options.name << " " << args.size() << "\n";
}

TEST(RunWithOptionsTest, HandsTheBoundOptionsToTheHandler) {
  std::ostringstream out;
  Context context;
  context.out = &out;
  cli::Command echo("echo");
  EchoOptions& options = runWithOptions(echo, context, runEcho);
  echo.flags()
      .addBool("loud", '\0', false, "")
      .bind(&options.loud)
      .addText("name", '\0', "anon", "")
      .bind(&options.name);

  cli::execute(echo, {"--loud", "--name", "ada", "x", "y"});
  cli::execute(echo, {});
  EXPECT_EQ(out.str(), "LOUD ada 2\nanon 0\n");
}

}  // namespace
}  // namespace tovi::cliutil
