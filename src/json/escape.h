// What string tokens escape, and how the writer puts characters into them: each byte classed by a
// table, escapes written into a piece on the stack that is appended whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/utf8.h"

namespace tovi::json {

// What string tokens escape beyond '"', '\\', the controls below U+0020 (as JSON requires), '<',
// '>', '&', U+2028 and U+2029: nothing more where the text is kept (request bodies, files), DEL and
// the C1 controls too where it is shown on a terminal, which would obey them.
enum class Escaping { kept, terminal };

}  // namespace tovi::json

namespace tovi::json::escape {

// Appends the characters of text as a string token carries them, without the quotes: '"', '\\'
// and the controls below U+0020 escaped, '<', '>', '&', U+2028 and U+2029 as \u escapes, DEL and
// the C1 controls too with Escaping::terminal, a byte that is not UTF-8 as \ufffd. With
// Status::valid the caller vouches that text is UTF-8.
void appendText(std::string& out, std::string_view text, utf8::Status status, Escaping escaping);

// The room that the writers below need for n bytes: no byte takes more than 6 ('<' as \u003c).
constexpr std::size_t escapedRoom(std::size_t n) { return 6 * n; }

// writeText and writeTokenBody write what appendText and appendTokenBody append at w, which
// has escapedRoom of the bytes taken, and return the end.
char* writeText(char* w, std::string_view text, utf8::Status status, Escaping escaping);
char* writeTokenBody(char* w, const char* p, const char* end, utf8::Status status, Escaping escaping);

// Appends the escape \uXXXX of a code point below U+10000.
void appendU4(std::string& out, unsigned cp);

// Appends what appendText appends for the decoded text of the string token body [p, end) of a
// checked text, straight from the body (a byte that is not UTF-8 decodes to U+FFFD, which is
// then written as it is). Takes about budget bytes of the body (at least 1) and returns where
// it stopped, end when done; a further call goes on from there, so that a long token can go
// out in blocks.
const char* appendTokenBody(std::string& out, const char* p, const char* end, utf8::Status status, Escaping escaping,
                            std::size_t budget);

}  // namespace tovi::json::escape
