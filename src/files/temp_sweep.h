// The sweep that removes what killed runs left of their temporaries, and only that.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovi::files {

// Removes from the folder the marked regular files whose lock it can take at once on a file
// system that keeps locks, and, when tempFoldersNamed is given, the folders under the name that
// TempFolder::inside(folder, *tempFoldersNamed) gives: folders only where the caller makes them,
// so that a user's folder elsewhere is never taken. Never follows a link; a held temporary, a
// FIFO, a link and every unmarked name stay. A folder that cannot be listed is left as it is.
void sweepAbandonedTemps(const std::string& folder, std::optional<std::string_view> tempFoldersNamed = std::nullopt);
// The same for the target's own marked regular files alone, in the target's folder: what a
// killed write of that name left there. Nothing to do where sweepAbandonedTemps has swept the
// folder whole in this process already.
void sweepAbandonedTempsOf(const std::string& target);

}  // namespace tovi::files
