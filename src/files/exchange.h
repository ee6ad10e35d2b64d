// Putting a file in place by exchanging names, so that whatever stood there is never replaced:
// it stays, under the other name, for the caller to look at and put back.
#pragma once

#include <optional>
#include <string>

#include "files/temp_file.h"

namespace tovi::files {

// Swaps the files at the two paths (both must exist) in one step. false, with nothing changed,
// where the file system cannot exchange names (EINVAL, ENOSYS, EOPNOTSUPP); any other failure
// throws SystemError "exchange <first>: <reason>".
bool exchangeNames(const std::string& first, const std::string& second);

// Syncs the temporary's content and exchanges it with the target. Returns the temporary's old
// name, which now holds what stood at the target and is the caller's to remove or exchange back;
// nullopt where the file system cannot exchange names, the temporary left as it was. Throws as
// exchangeNames does, or "sync <temporary>: <reason>".
std::optional<std::string> exchangeIntoPlace(TempFile& temp, const std::string& target);

}  // namespace tovi::files
