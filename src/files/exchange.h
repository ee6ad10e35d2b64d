// Swapping two names in one step, so that a file can be put in place without replacing whatever
// stood there: that stays, under the other name, for the caller to look at and put back.
#pragma once

#include <string>

namespace tovi::files {

// Swaps the files at the two paths (both must exist) in one step. false, with nothing changed,
// where the file system cannot exchange names (EINVAL, ENOSYS, EOPNOTSUPP); any other failure
// throws SystemError "exchange <first>: <reason>".
bool exchangeNames(const std::string& first, const std::string& second);

}  // namespace tovi::files
