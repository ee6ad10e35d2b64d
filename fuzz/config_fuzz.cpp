// Reads arbitrary bytes as config.yaml: nothing may crash or run away, and what reads must
// write a file that reads back to the same configuration and writes the same again, unless the
// writer refuses it whole (a text it cannot carry), so that a save never loses part of a file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/errors.h"
#include "profile/config_reader.h"
#include "profile/config_writer.h"

namespace profile = tovi::profile;

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool same(const profile::Config& a, const profile::Config& b) {
  if (a.defaultProfile != b.defaultProfile || a.profiles.size() != b.profiles.size()) return false;
  for (auto i = a.profiles.begin(), j = b.profiles.begin(); i != a.profiles.end(); ++i, ++j) {
    if (i->first != j->first || i->second.apiKey != j->second.apiKey) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  profile::Config config;
  std::string written;
  try {
    config = profile::parseConfig(text);
    written = profile::serializeConfig(config);
  } catch (const tovi::errors::Error&) {
    return 0;
  }
  const profile::Config back = profile::parseConfig(written);
  check(same(back, config));
  check(profile::serializeConfig(back) == written);
  return 0;
}
