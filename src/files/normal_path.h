// Path texts in their normal form, worked out from the text alone.
#pragma once

#include <string>
#include <string_view>

namespace tovi::files {

// The path as std::filesystem's lexically_normal writes it on POSIX: separators single, "."
// names dropped, a name followed by ".." dropped with it, ".." directly under the root dropped;
// "." for a path that ends up empty. Start-up works out the config folder with it, where
// std::filesystem would cost its code pages and allocations on every run.
std::string normalPath(std::string_view path);
// The path without the separators that end it, the root "/" excepted: the folder it names, not
// its inside.
std::string withoutTrailingSeparators(std::string path);

}  // namespace tovi::files
