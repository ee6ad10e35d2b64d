// Putting the new program in place of the old one, keeping the old one beside it.
#pragma once

#include <string>

namespace tovi::commands::update {

// Moves the new program over dest so that dest names a working program at every moment: an
// existing dest is hard-linked to dest + ".old" (an earlier backup removed first) and the new
// file renamed over it in one step; where no hard link can be made, dest is renamed aside
// instead and renamed back when the replacement fails. The new file is left to the temporary
// that holds it (the download file or the unpack folder), which removes it on failure. Returns whether a backup was
// made. Throws the not-writable error for dest's folder, "cannot backup current binary: ..." or "cannot replace binary:
// ...".
bool replaceBinary(const std::string& newProgram, const std::string& dest);

}  // namespace tovi::commands::update
