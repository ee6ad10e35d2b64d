// The temporaries this process holds now, so that a run that a signal ends leaves none behind.
#pragma once

#include <functional>
#include <string>

namespace tovi::files {

enum class TempKind { file, folder };

// Removes the entry as its kind goes: a file by unlink, which never takes a folder put in its
// place; a folder with all it holds, never following a link inside.
void removeTempEntry(const std::string& path, TempKind kind);

// Each step below runs whole or not at all beside removeLiveTemps, so that no temporary is made
// after it looked, nor renamed into place half removed.

// Runs create, which makes the entry at path and returns whether it did (false: the name is
// taken), and records the new entry.
bool makeLiveTemp(const std::string& path, TempKind kind, const std::function<bool()>& create);
// Runs move, which puts the temporary at path in place (a rename, an exchange) and returns
// whether it did, and then forgets it. When move returns false or throws, the temporary stays
// recorded.
bool moveLiveTemp(const std::string& path, const std::function<bool()>& move);
// Removes the temporary (a folder with all it holds) and forgets it.
void removeLiveTemp(const std::string& path);
// Forgets a temporary that is no longer there: a sweep took it before it was locked, or its
// owner moved it into place itself.
void forgetLiveTemp(const std::string& path);

// Removes every temporary of the process, and from then on holds back any other step above
// until the process ends: for a run that a signal is about to end. It takes a mutex, so a
// thread that watches for signals may call it, a signal handler may not.
void removeLiveTemps();

}  // namespace tovi::files
