// Preloaded into the program by end-to-end tests (LD_PRELOAD), so that a signal can arrive in
// the middle of a write, every time: a write to a file whose path holds the text
// TOVI_STALL_WRITES_TO names is done, then the file TOVI_STALL_READY names is made and the write
// never returns.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  const ssize_t written = ::syscall(SYS_write, fd, data, size);
  const char* wanted = std::getenv("TOVI_STALL_WRITES_TO");
  const char* ready = std::getenv("TOVI_STALL_READY");
  if (written <= 0 || wanted == nullptr || ready == nullptr) return written;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return written;
  path[length] = '\0';
  if (std::strstr(path, wanted) == nullptr) return written;
  ::close(::open(ready, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  for (;;) ::pause();
}
