/*
 * Tests two text helpers: extractFeedbackContent drops a front-matter block only when the first
 * line and a later line are fences, then trims what follows, and otherwise returns the text
 * unchanged; markSubmitted changes the first "remote: pending" marker to "remote: submitted".
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/feedback/feedback_file.h"

namespace tovi::commands::feedback {
namespace {

TEST(ExtractFeedbackContentTest, DropsALeadingFrontMatterBlock) {
  struct Case {
    std::string text;
    std::string content;
  };
  // A fence line holds only dashes and white space, so "--- x" opens no block. Trimming happens
  // only after a block is dropped: text without a block keeps its trailing newline.
  const Case cases[] = {
      {"---\nremote: pending\n---\n\n  Body\n\n", "Body"},
      {" --- \r\na: b\n\t---\r\nBody\nmore\n", "Body\nmore"},  // fences may carry white space
      {"---\na: b\n---", ""},                                  // nothing after the block
      {"---\na: b\n", "---\na: b\n"},                          // never closed
      {"---", "---"},                                          // one line
      {"Body\n---\nx\n---\n", "Body\n---\nx\n---\n"},          // no block at the start
      {"--- x\n---\nBody", "--- x\n---\nBody"},
  };
  // Streaming the input names the failing case.
  for (const auto& c : cases) EXPECT_EQ(extractFeedbackContent(c.text), c.content) << c.text;
}

TEST(MarkSubmittedTest, TurnsOnlyTheFirstMarker) {
  EXPECT_EQ(markSubmitted("a remote: pending b remote: pending"), "a remote: submitted b remote: pending");
  EXPECT_EQ(markSubmitted("remote: submitted"), "remote: submitted");
}

}  // namespace
}  // namespace tovi::commands::feedback
