// SHA-256 through OpenSSL's EVP API, with libcrypto loaded on first use.
#pragma once

#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tovi::platform {

class Sha256 {
 public:
  // Throws errors::Error when libcrypto cannot be loaded or the digest cannot start.
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The digest of everything passed in, as 64 lower-case hexadecimal digits.
  std::string hexDigest();

 private:
  evp_md_ctx_st* ctx_;
};

}  // namespace tovi::platform
