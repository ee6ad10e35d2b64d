/*
 * Makes a uniquely named folder under the system temporary directory and removes it recursively
 * when destroyed.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tovi::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovi-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Removal errors go into ec and are ignored.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tovi::testing
