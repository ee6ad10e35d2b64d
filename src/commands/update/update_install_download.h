// The download of a release file into the destination's folder, digested in the same pass.
#pragma once

#include <cstdint>
#include <string>

#include "commands/update/release.h"
#include "files/temp_file.h"

namespace tovi::commands::update {

struct Download {
  std::int64_t bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// GETs the asset's address through the account client (its plain GET and transport) and
// stores whatever body arrives, whatever the status, in the file, flushed to disk; the digest
// is of exactly the bytes written. Throws "download failed: ..." (no answer) or "download
// interrupted: ..." (the body broke off, moved too slowly, passed its bound, or could not be
// stored). The bound of a successful answer is the asset's size, when the release gives one; of
// any other answer, which is not the file, that of the account endpoint's answers.
Download downloadTo(const account::AccountClient& via, const CliReleaseAsset& asset, files::TempFile& into);

// The file a download of the program at dest is stored in: a temporary beside dest, mode 0755
// less the umask. Throws the not-writable error for dest's folder, or "cannot create temp file: ...".
files::TempFile createDownloadFile(const std::string& dest);

}  // namespace tovi::commands::update
