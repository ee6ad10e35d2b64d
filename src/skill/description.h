// The one-line summary of a skill, taken from its SKILL.md front matter.
#pragma once

#include <string>
#include <string_view>

namespace tovi::skill {

// The front matter's description without its quotes, cut to 57 bytes and "..." when longer than
// 60 bytes (bytes, so a cut may split a character); empty when there is none.
std::string extractDescription(std::string_view document);

}  // namespace tovi::skill
