// Runs code as if on a file system that keeps no locks: a thread of its own whose flock calls all
// fail with ENOLCK, as on an NFS mount without a lock service. The filter is the thread's alone
// and ends with it.
#pragma once

#include <sys/syscall.h>

#include <cerrno>
#include <utility>

#include "support/failing_syscall.h"

namespace tovi::testing {

// Runs the function on a thread where flock fails with ENOLCK; rethrows what it throws.
template <class Function>
void withoutLocks(Function&& function) {
  withFailingSyscall(SYS_flock, ENOLCK, std::forward<Function>(function));
}

}  // namespace tovi::testing
