/*
 * Builds and recognises temporary names: the target's folder, a dot, its name, the marker, then
 * six characters from a 36-character alphabet.
 */
#include "files/temp_name.h"

#include "files/files.h"

#include <sys/random.h>

#include <algorithm>
#include <array>

namespace tovi::files {
namespace {

// Sits between the target's name and the random part of every temporary's name.
constexpr std::string_view kMarker = ".tovi-tmp-";
constexpr std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;

}  // namespace

std::string tempNamePrefix(std::string_view target) {
  const std::string_view name = nameOf(target);
  // Keeps the folder part with its separator, so "a/b.json" gives "a/.b.json.tovi-tmp-".
  std::string prefix(target.substr(0, target.size() - name.size()));
  prefix += '.';
  prefix += name;
  prefix += kMarker;
  return prefix;
}

std::string tempRandomPart() {
  // Should the kernel give no randomness, the exclusive creation still refuses a taken name.
  std::array<unsigned char, kRandomLength> bytes{};
  static_cast<void>(::getrandom(bytes.data(), bytes.size(), 0));
  std::string part;
  // The modulo maps each byte onto the alphabet; 256 leaves a remainder of 4 by 36, so "a" to "d"
  // come slightly more often.
  for (const unsigned char b : bytes) part += kRandomAlphabet[b % kRandomAlphabet.size()];
  return part;
}

std::optional<std::string_view> tempTargetName(std::string_view entryName) {
  constexpr std::size_t kTail = kMarker.size() + kRandomLength;
  // The 2 asks for the leading dot and at least one name character, so ".x.tovi-tmp-ab12cd" (18
  // characters) is the shortest accepted.
  if (entryName.size() < 2 + kTail || entryName.front() != '.' ||
      entryName.substr(entryName.size() - kTail, kMarker.size()) != kMarker) {
    return std::nullopt;
  }
  const std::string_view random = entryName.substr(entryName.size() - kRandomLength);
  if (!std::all_of(random.begin(), random.end(),
                   [](char c) { return kRandomAlphabet.find(c) != std::string_view::npos; })) {
    return std::nullopt;
  }
  return entryName.substr(1, entryName.size() - 1 - kTail);
}

}  // namespace tovi::files
