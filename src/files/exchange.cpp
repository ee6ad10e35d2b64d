#include "files/exchange.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/system_error.h"

namespace tovi::files {

bool exchangeNames(const std::string& first, const std::string& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return false;
  throw systemError("exchange", first);
}

std::optional<std::string> exchangeIntoPlace(TempFile& temp, const std::string& target) {
  // The content first: a name must never lead to a file whose text a crash could still lose.
  if (::fsync(temp.fd()) != 0) throw systemError("sync", temp.path());
  std::string displacedAt = temp.path();
  if (!exchangeNames(displacedAt, target)) return std::nullopt;
  temp.movedIntoPlace();
  return displacedAt;
}

}  // namespace tovi::files
