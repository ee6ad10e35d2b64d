// The reader of the files the program finds itself, and of the paths a user names as input.
#include "files/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "errors/errors.h"
#include "files/scratch_folder.h"

namespace tovi::files {
namespace {

namespace fs = std::filesystem;

// Exactly 1 KiB, so an overflow reads "larger than 1 KiB".
constexpr std::size_t kReadBound = 1024;

// What a read gave: the content, nothing, or the failure's text.
struct ReadOutcome {
  // Empty both for a missing file and for a failure; error is empty unless an errors::Error was
  // thrown.
  std::optional<std::string> content;
  std::string error;
};

// Folds a result and a thrown errors::Error into one value, so each case compares content and
// error together; other exception types still escape.
ReadOutcome readAt(const std::string& path) {
  try {
    return {readLocalFile(path, kReadBound), ""};
  } catch (const errors::Error& e) {
    return {std::nullopt, e.what()};
  }
}

class LocalFileTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return dir.at(name); }
  void plant(const std::string& name, const std::string& content) const { std::ofstream(at(name)) << content; }

  // A fresh scratch folder for each test, since gtest builds a new fixture per test.
  ScratchFolder dir;
};

TEST_F(LocalFileTest, ReadsOnlyARegularFileWithinTheBound) {
  plant("config.yaml", "a: 1\n");
  // A file of exactly the bound is read while one byte more fails, so the bound is inclusive.
  plant("full", std::string(kReadBound, 'x'));
  plant("over", std::string(kReadBound + 1, 'x'));
  fs::create_symlink(at("config.yaml"), at("link"));
  // The link is followed and its target checked, so /dev/zero is refused as not regular instead of
  // being read.
  fs::create_symlink("/dev/zero", at("zero"));
  fs::create_directory(at("folder"));
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::optional<std::string> content;
    std::string error;
  };
  // Only a missing file gives no content and no error; every other problem is thrown, with "open"
  // or "read" and the path for system failures and with a plain message for the size and type
  // checks.
  const std::vector<Case> cases = {
      {at("config.yaml"), "a: 1\n", ""},
      {at("full"), std::string(kReadBound, 'x'), ""},
      {at("link"), "a: 1\n", ""},
      {at("missing"), std::nullopt, ""},
      // A file where a folder should be is no missing file but a failure to read.
      {at("config.yaml/below"), std::nullopt, "open " + at("config.yaml/below") + ": not a directory"},
      {at("over"), std::nullopt, "larger than 1 KiB"},
      {at("fifo"), std::nullopt, "not a regular file"},
      {at("zero"), std::nullopt, "not a regular file"},
      {"/dev/zero", std::nullopt, "not a regular file"},
      {at("folder"), std::nullopt, "read " + at("folder") + ": is a directory"},
  };
  for (const Case& c : cases) {
    const ReadOutcome got = readAt(c.path);
    EXPECT_EQ(got.content, c.content) << c.path;
    EXPECT_EQ(got.error, c.error) << c.path;
  }
}

TEST_F(LocalFileTest, NamesTheBoundAsAPersonWouldWriteIt) {
  plant("big", std::string(4097, 'x'));
  // 4096 is a whole number of KiB, so it is shown as "4 KiB"; 4000 is not, and 100 is below 1 KiB,
  // so both are shown in bytes.
  const std::pair<std::size_t, std::string> cases[] = {
      {100, "larger than 100 bytes"}, {4096, "larger than 4 KiB"}, {4000, "larger than 4000 bytes"}};
  for (const auto& [bound, error] : cases) {
    try {
      readLocalFile(at("big"), bound);
      ADD_FAILURE() << bound;
    } catch (const errors::Error& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
  plant("huge", "");
  // resize_file makes the file one byte over 16 << 20 bytes without writing any content; a whole
  // number of MiB is shown as "16 MiB".
  fs::resize_file(at("huge"), std::size_t{16} << 20 | 1);
  try {
    readLocalFile(at("huge"), std::size_t{16} << 20);
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "larger than 16 MiB");
  }
}

TEST_F(LocalFileTest, ChecksAFileAlreadyOpen) {
  plant("a.md", "text");
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  const int file = ::open(at("a.md").c_str(), O_RDONLY | O_CLOEXEC);
  // O_NONBLOCK lets the open of a fifo with no writer return at once instead of waiting for one.
  const int fifo = ::open(at("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(file, 0);
  ASSERT_GE(fifo, 0);
  // Takes an already open descriptor together with its path, and applies the same regular-file
  // check as the path overload.
  EXPECT_EQ(readLocalFile(file, at("a.md"), kReadBound), "text");
  EXPECT_THROW(readLocalFile(fifo, at("fifo"), kReadBound), errors::Error);
  ::close(file);
  ::close(fifo);
}

// A pipe the user names is read to its end once its writer comes.
TEST_F(LocalFileTest, ReadsUserInputAsAStream) {
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  // Opening a fifo for writing waits until a reader opens it, so the writer runs on its own
  // thread.
  std::thread writer([&] { std::ofstream(at("pipe")) << "from a pipe"; });
  // Unlike readLocalFile, which refuses a fifo, readUserInput reads the stream until its writer
  // closes.
  EXPECT_EQ(readUserInput(at("pipe"), kReadBound), "from a pipe");
  writer.join();

  // The bound also holds for a stream: more than 1024 bytes arriving through the pipe fails with
  // the same message as an oversized file.
  std::thread flood([&] { std::ofstream(at("pipe")) << std::string(kReadBound + 1, 'x'); });
  try {
    readUserInput(at("pipe"), kReadBound);
    ADD_FAILURE() << "no error";
  } catch (const errors::Error& e) {
    EXPECT_EQ(std::string(e.what()), "larger than 1 KiB");
  }
  flood.join();

  plant("request.json", "{}");
  fs::create_directory(at("folder"));
  EXPECT_EQ(readUserInput(at("request.json"), kReadBound), "{}");
  // A missing path given by the user is an error here, where readLocalFile returns no content
  // instead.
  const std::pair<std::string, std::string> failures[] = {
      {at("missing"), "open " + at("missing") + ": no such file or directory"},
      {at("folder"), "read " + at("folder") + ": is a directory"},
  };
  for (const auto& [path, error] : failures) {
    try {
      readUserInput(path, kReadBound);
      ADD_FAILURE() << path;
    } catch (const errors::Error& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

}  // namespace
}  // namespace tovi::files
