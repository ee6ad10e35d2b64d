/*
 * Wraps renameat2 with RENAME_EXCHANGE, turning the errors that mean "cannot swap here" into false
 * and any other into SystemError.
 */
#include "files/exchange.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/system_error.h"

namespace tovi::files {

bool exchangeNames(const std::string& first, const std::string& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return false;
  throw systemError("exchange", first);
}

}  // namespace tovi::files
