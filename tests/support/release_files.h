// Release files for the update tests: .tar.gz archives built member by member, and digests.
#pragma once

#include <string>
#include <vector>

namespace tovi::testing {

struct TarMember {
  enum class Kind { File, Folder, Symlink, Hardlink };
  std::string name;
  std::string content;  // File: the bytes; Symlink and Hardlink: the target
  Kind kind = Kind::File;
  unsigned mode = 0755;
};

// A gzip-compressed tar archive (pax format) holding the members in order.
std::string makeTarGz(const std::vector<TarMember>& members);

// The same members as a plain, uncompressed tar archive.
std::string makeTar(const std::vector<TarMember>& members);

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

}  // namespace tovi::testing
