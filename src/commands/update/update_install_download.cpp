#include "commands/update/update_install_download.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "client/client.h"
#include "client/http.h"
#include "commands/update/release.h"
#include "commands/update/update_install_errors.h"
#include "errors/errors.h"
#include "files/files.h"
#include "files/system_error.h"
#include "platform/libcrypto_loader.h"

namespace tovi::commands::update {
namespace {

// Where the body goes: the file and the digest, and the first failure to store it.
class BodyStore {
 public:
  BodyStore(files::TempFile& file, std::int64_t announcedSize) : file_(file), announcedSize_(announcedSize) {}

  bool take(int status, std::string_view chunk) {
    try {
      checkRoom(status, chunk.size());
      digest_.update(chunk);
      file_.write(chunk);
      bytes_ += static_cast<std::int64_t>(chunk.size());
      return true;
    } catch (const std::exception&) {
      failure_ = std::current_exception();
      return false;
    }
  }

  // Flushes the file to disk; a failure is kept like a failed write.
  void finish() {
    if (::fsync(file_.fd()) != 0) failure_ = std::make_exception_ptr(files::systemError("sync", file_.path()));
  }

  const std::exception_ptr& failure() const { return failure_; }
  Download result() { return {bytes_, digest_.hexDigest()}; }

 private:
  // A server that keeps sending must not fill the disk: the file may be no longer than the
  // release announced (when it did); an answer that is no success, and so not the file, no
  // longer than any other answer of the endpoint.
  void checkRoom(int status, std::size_t more) const {
    const auto after = static_cast<std::uint64_t>(bytes_) + more;
    if (status >= 200 && status < 300) {
      if (announcedSize_ > 0 && after > static_cast<std::uint64_t>(announcedSize_)) {
        throw errors::Error(fmt::format("the file is longer than the {} bytes the release announced", announcedSize_));
      }
    } else if (after > account::kAccountAnswerLimit) {
      throw errors::Error(
          fmt::format("the answer of status {} is longer than {} bytes", status, account::kAccountAnswerLimit));
    }
  }

  files::TempFile& file_;
  std::int64_t announcedSize_;  // 0 or less: not announced
  platform::Sha256 digest_;
  std::int64_t bytes_ = 0;
  std::exception_ptr failure_;
};

}  // namespace

Download downloadTo(const account::AccountClient& via, const CliReleaseAsset& asset, files::TempFile& into) {
  BodyStore store(into, asset.size);

  client::HTTPRequest request = via.plainGet(asset.url);
  request.bodySink = [&store](int status, std::string_view chunk) { return store.take(status, chunk); };
  try {
    via.transport(request);
  } catch (const client::TransportError&) {
    store.finish();
    errors::rethrowWrapped("download failed");
  } catch (const client::ReadError&) {
    store.finish();
    errors::throwWrapped("download interrupted", store.failure() ? store.failure() : std::current_exception());
  }
  store.finish();
  if (store.failure()) errors::throwWrapped("download interrupted", store.failure());
  return store.result();
}

files::TempFile createDownloadFile(const std::string& dest) {
  try {
    return files::TempFile::beside(dest, 0755);
  } catch (const files::SystemError& e) {
    throwFileFailure(e, files::folderOf(dest), "cannot create temp file");
  }
}

}  // namespace tovi::commands::update
