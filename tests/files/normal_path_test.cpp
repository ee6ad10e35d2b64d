/*
 * Checks normalPath against std::filesystem's lexically_normal by comparing their string forms for
 * each listed path. The cases cover the empty path, runs of slashes, single and double dots at the
 * start, middle and end, dots above the root and trailing separators.
 */
#include "files/normal_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovi::files {
namespace {

// The same text as std::filesystem gives, for every kind of name and separator.
TEST(NormalPath, AsTheStandardLibraryWritesIt) {
  const char* const cases[] = {
      "",
      "/",
      "//",
      "///",
      ".",
      "./",
      ".//",
      "..",
      "../",
      "../..",
      "a",
      "a/",
      "a//b",
      "a/./b",
      "a/.",
      "a/./",
      "a/..",
      "a/../",
      "a/b/..",
      "a/b/../",
      "a/../..",
      "a/../../b",
      "./a",
      "/.",
      "/..",
      "/../a",
      "/a/..",
      "/a/../..",
      "/a/b/../c",
      "//a//b//",
      "/tmp/x/",
      "a/../b/",
      "a/b/c/../../d",
      "x/.config/tovi/config.yaml",
      "../a/./b/../../c/",
      "/home/u/./.config//tovi/config.yaml",
  };
  for (const char* path : cases) {
    // The path is streamed into the failure message so that a mismatch names its own case.
    EXPECT_EQ(normalPath(path), std::filesystem::path(path).lexically_normal().string()) << "path: " << path;
  }
}

}  // namespace
}  // namespace tovi::files
