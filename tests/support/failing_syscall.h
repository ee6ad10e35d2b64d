// Runs code as if on a file system that lacks a feature: a thread of its own on which one system
// call always fails with a chosen errno. The filter is the thread's alone and ends with it.
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <thread>

namespace tovi::testing {

// Runs the function on a thread where the system call numbered syscallNumber (SYS_*) fails with
// the errno; rethrows what the function throws.
template <class Function>
void withFailingSyscall(long syscallNumber, int error, Function&& function) {
  std::exception_ptr failure;
  std::thread runner([&] {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(syscallNumber), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(rules)), rules};
    try {
      if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
          ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) {
        throw std::runtime_error("cannot install the system call filter");
      }
      function();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  runner.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tovi::testing
