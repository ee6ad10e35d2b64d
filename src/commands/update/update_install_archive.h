// Reading the program out of a release's .tar.gz without trusting the archive: nothing but the
// program is ever written, and only inside a private folder.
#pragma once

#include <string>

#include "files/temp_file.h"

namespace tovi::commands::update {

// Reads the archive open at archiveFd (from its first byte) twice. The first pass reads it whole,
// so that a broken or hostile archive fails before anything is written, and picks the program:
// the first regular-file member whose name's last element is "tovi-cli", else the only regular
// file there is. The second pass writes that member alone into the folder under the last element
// of its name, mode 0755, and returns its path. Throws "gzip read: ...", "tar read: ...",
// "extract <member>: ..." (also for a member name that is absolute or holds ".."), "write
// <member>: ...", "archive holds no regular file" or "archive holds no tovi-cli among its <n>
// files".
std::string extractTarGz(int archiveFd, const files::TempFolder& into);

}  // namespace tovi::commands::update
