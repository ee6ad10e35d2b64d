#include "commands/update/update_install_download.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string_view>

#include "client/client.h"
#include "client/http.h"
#include "commands/update/release.h"
#include "commands/update/update_install_errors.h"
#include "errors/errors.h"
#include "files/system_error.h"
#include "platform/libcrypto_loader.h"

namespace tovi::commands {
namespace {

// Where the body goes: the file and the digest, and the first failure to store it.
class BodyStore {
 public:
  explicit BodyStore(files::TempFile& file) : file_(file) {}

  bool take(std::string_view chunk) {
    try {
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
  files::TempFile& file_;
  platform::Sha256 digest_;
  std::int64_t bytes_ = 0;
  std::exception_ptr failure_;
};

}  // namespace

Download downloadTo(const AccountClient& via, const std::string& url, files::TempFile& into) {
  BodyStore store(into);

  client::HTTPRequest request = via.plainGet(url);
  request.bodySink = [&store](std::string_view chunk) { return store.take(chunk); };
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
    throwFileFailure(e, std::filesystem::path(dest).parent_path().string(), "cannot create temp file");
  }
}

}  // namespace tovi::commands
