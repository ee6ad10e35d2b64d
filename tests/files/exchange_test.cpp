// Exchanging names: both files stay, each under the other's name; where the file system cannot
// exchange, nothing changes and the caller is told so.
#include "files/exchange.h"

#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "files/scratch_folder.h"
#include "files/system_error.h"
#include "files/temp_file.h"
#include "support/failing_syscall.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;
using testing::withFailingSyscall;

TEST(ExchangeTest, SwapsTwoNames) {
  const ScratchFolder dir;
  std::ofstream(dir.at("a")) << "A";
  std::ofstream(dir.at("b")) << "B";
  // True means the swap happened; the contents read back show each file now under the other's
  // name.
  EXPECT_TRUE(exchangeNames(dir.at("a"), dir.at("b")));
  EXPECT_EQ(ScratchFolder::textOf(dir.at("a")), "B");
  EXPECT_EQ(ScratchFolder::textOf(dir.at("b")), "A");
  try {
    // A missing name is thrown as a SystemError naming the first path, rather than returned as
    // false, which is kept for a file system that cannot exchange.
    exchangeNames(dir.at("a"), dir.at("missing"));
    ADD_FAILURE() << "exchanged with nothing";
  } catch (const SystemError& e) {
    EXPECT_EQ(std::string(e.what()), "exchange " + dir.at("a") + ": no such file or directory");
  }
}

TEST(ExchangeTest, PutsATemporaryInPlaceAndKeepsWhatStoodThere) {
  const ScratchFolder dir;
  std::ofstream(dir.at("f.md")) << "old";
  std::optional<std::string> displaced;
  {
    TempFile temp = TempFile::beside(dir.at("f.md"), 0644);
    temp.write("new");
    // Swaps the temporary with its target and returns the temporary's old name, which now holds
    // the displaced "old" content.
    displaced = temp.exchangeWithTarget();
    ASSERT_TRUE(displaced.has_value());
  }
  // The temporary's old name is the caller's now: it stays when the temporary goes.
  EXPECT_EQ(ScratchFolder::textOf(dir.at("f.md")), "new");
  EXPECT_EQ(ScratchFolder::textOf(*displaced), "old");
}

TEST(ExchangeTest, WhereNamesCannotBeExchangedNothingChanges) {
  const ScratchFolder dir;
  std::ofstream(dir.at("f.md")) << "old";
  // renameat2 is made to fail with each of these errno values in turn; all three are reported as
  // "cannot exchange" (an empty optional or false) instead of being thrown.
  for (const int reason : {EINVAL, ENOSYS, EOPNOTSUPP}) {
    withFailingSyscall(SYS_renameat2, reason, [&] {
      TempFile temp = TempFile::beside(dir.at("f.md"), 0644);
      temp.write("new");
      EXPECT_FALSE(temp.exchangeWithTarget().has_value()) << reason;
      EXPECT_FALSE(exchangeNames(temp.path(), dir.at("f.md"))) << reason;
    });
    EXPECT_EQ(ScratchFolder::textOf(dir.at("f.md")), "old") << reason;
    // A single entry shows that the temporary was removed when it left scope and that no exchange
    // left a second file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << reason;
  }
}

}  // namespace
}  // namespace tovi::files
