// Which API keys may be sent.
#pragma once

#include <string_view>

namespace tovi::profile {

// Refuses a key that holds a control character (C0, DEL or C1): it goes into a request
// header, where CR or LF would add headers or whole requests of the key's making.
void checkAPIKey(std::string_view key);

}  // namespace tovi::profile
