// What a JSON number literal reads as and how the generic form prints it, decided from its text.
#pragma once

#include <string_view>

namespace tovi::json {

// The literal's value as a double; false when it is beyond the range of double. A literal
// too small for one reads as zero of its sign, as the usual JSON decoding has it.
bool readDouble(std::string_view literal, double& x);

// A literal without fraction or exponent.
bool isIntegerLiteral(std::string_view literal);

// An integer literal whose digits a double would change (76561198012345679, or one beyond
// the range of double): printed, it must be written as it stands.
bool isInexactIntegerLiteral(std::string_view literal);

// A literal other than an integer that lies beyond the range of double (1e400).
bool isBeyondDoubleLiteral(std::string_view literal);

// Whether the generic form prints the literal exactly as written: an integer of at most 15
// digits or one a double would change, or a plain fraction without a trailing zero and not
// below 1e-6 of at most 15 significant digits, or of up to 17 that are the shortest digits of
// its double (0.8444218515250481). Every other number is re-formatted.
bool printsAsWritten(std::string_view literal);

}  // namespace tovi::json
