// The download of a release file into the destination's folder, digested in the same pass.
#pragma once

#include <cstdint>
#include <string>

#include "commands/update/release.h"

namespace tovi::commands {

struct Download {
  std::int64_t bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// GETs the address through the account client (its plain GET and transport) and
// stores whatever body arrives, whatever the status, in path: any file there is removed first and the new one is created exclusive,
// without following links, with mode 0755. Throws the not-writable error for folder or
// "cannot create temp file: ...", "download failed: ..." (no answer) or "download interrupted:
// ..." (the body broke off or could not be stored). The caller removes path.
Download downloadTo(const AccountClient& via, const std::string& url, const std::string& path,
                    const std::string& folder);

}  // namespace tovi::commands
