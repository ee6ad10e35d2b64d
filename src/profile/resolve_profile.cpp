/*
 * Picks the profile a command runs with from the folder's config.yaml: the given name, else the
 * default, else the sole profile when there is exactly one. An unknown name fails and lists the
 * available names. A key that checkAPIKey refuses fails under the quoted profile name; otherwise a
 * copy of the profile is returned with the chosen name.
 */
#include "profile/resolve_profile.h"

#include <fmt/format.h>

#include <vector>

#include "errors/errors.h"
#include "profile/check_api_key.h"
#include "profile/config_file.h"
#include "text/controls.h"
#include "text/quote.h"

namespace tovi::profile {

Resolved resolveProfile(const std::string& folder, const std::string& name) {
  const Config config = loadConfig(folder);
  std::string chosen = name.empty() ? config.defaultProfile : name;
  // The fallback applies only when both are empty, so a default naming a missing profile still
  // fails at the lookup below, even with one profile.
  if (chosen.empty() && config.profiles.size() == 1) chosen = config.profiles.begin()->first;
  if (chosen.empty())
    throw errors::Error("no profile specified and no profiles configured; use 'tovi-cli profile add' to add one");

  const auto it = config.profiles.find(chosen);
  if (it == config.profiles.end()) {
    std::vector<std::string> names;
    for (const auto& entry : config.profiles)
      names.push_back(text::escapeControls(entry.first, text::Newlines::escape));
    throw errors::Error(
        fmt::format("profile {} not found; available profiles: [{}]", text::quote(chosen), fmt::join(names, " ")));
  }
  // A key written into the file by hand has not been checked yet; it must not reach a request.
  try {
    checkAPIKey(it->second.apiKey);
  } catch (const std::exception&) {
    errors::rethrowWrapped(fmt::format("profile {}", text::quote(chosen)));
  }
  return {it->second, chosen};
}

}  // namespace tovi::profile
