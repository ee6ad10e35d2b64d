// Reading the service's answer envelope: the lone "data" member and the error members.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace tovi::client {

// The raw value of "data" when it is the answer's only member and neither empty nor null;
// otherwise the body unchanged.
std::string_view unwrapData(std::string_view body);

// The text of an in-band failure: an object (bare or as the lone "data") whose only member
// is "error" holding a non-empty text. Empty when the answer is no such failure.
std::string inBandError(std::string_view body);

// The message of an answer with a status of 400 or more: "message", else "error", else
// "detail" (its text, or its JSON as it stands), else the whole body.
std::string errorMessage(std::string_view body);

}  // namespace tovi::client
