// The marked names of temporaries, which their maker gives and the sweep recognises.
//
// A temporary's name is "." + its target's file name + ".tovi-tmp-" + six random letters or
// digits. The marker word never appears in a user's file by chance, so a sweep cannot take one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovi::files {

// "<folder>/.<name>.tovi-tmp-" for the target "<folder>/<name>": a temporary's path without its
// random part.
std::string tempNamePrefix(std::string_view target);
// Six random letters or digits.
std::string tempRandomPart();
// The target's file name that a marked entry name holds ("config.yaml" for
// ".config.yaml.tovi-tmp-ab12cd"); nullopt for any other name.
std::optional<std::string_view> tempTargetName(std::string_view entryName);

}  // namespace tovi::files
