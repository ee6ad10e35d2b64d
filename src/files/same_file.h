// Whether a path still names a file that is open: a rename or a removal by another process puts
// another file there, or none.
#pragma once

#include <string>

namespace tovi::files {

// Whether the path itself (not a link's target) names the file open at fd.
bool namesOpenFile(const std::string& path, int fd);
// Whether the path, following links, leads to the file open at fd.
bool leadsToOpenFile(const std::string& path, int fd);

}  // namespace tovi::files
