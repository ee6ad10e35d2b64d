// Comparing whole texts (pages, help, printed answers): a failure names the first line and byte
// where the texts part and shows a few lines of each around it, instead of two walls of text.
// Header only, so that the tests of every module can use it without the support library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tovi::testing {

namespace same_text {

constexpr std::size_t kContextLines = 2;

// The line as printed in a failure: tabs and other controls made visible, so that a text which
// differs only in them shows where.
inline std::string visible(std::string_view line) {
  std::string shown;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

// Lines first..last (1-based) of the text, each with its number; "(end of text)" past its end.
inline std::string excerpt(std::string_view text, std::size_t first, std::size_t last) {
  std::string shown;
  std::size_t number = 1;
  std::size_t start = 0;
  while (number <= last) {
    if (start >= text.size()) {
      shown += "      (end of text)\n";
      break;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (number >= first) {
      char label[16];
      std::snprintf(label, sizeof label, "%5zu ", number);
      shown += label + visible(text.substr(start, end - start)) + (end < text.size() ? "\n" : " (no line end)\n");
    }
    start = end + 1;
    ++number;
  }
  return shown;
}

}  // namespace same_text

// For EXPECT_PRED_FORMAT2; use EXPECT_SAME_TEXT.
inline ::testing::AssertionResult sameText(const char* actualExpression, const char* expectedExpression,
                                           std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t offset = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
  const std::string_view before = actual.substr(0, offset);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const std::size_t first = line > same_text::kContextLines ? line - same_text::kContextLines : 1;
  const std::size_t last = line + same_text::kContextLines;
  return ::testing::AssertionFailure() << actualExpression << " differs from " << expectedExpression << " at line "
                                       << line << ", column " << offset - lineStart + 1 << " (byte " << offset << "; "
                                       << actual.size() << " bytes against " << expected.size() << ")\n"
                                       << "expected:\n"
                                       << same_text::excerpt(expected, first, last) << "actual:\n"
                                       << same_text::excerpt(actual, first, last);
}

}  // namespace tovi::testing

// Expects two whole texts to be the same, and says where they part when they are not.
#define EXPECT_SAME_TEXT(actual, expected) EXPECT_PRED_FORMAT2(::tovi::testing::sameText, actual, expected)
