/*
 * Computes SHA-256 through OpenSSL's EVP calls, bound from libcrypto.so.3 on the first digest
 * rather than linked. The function table stays private to this file and is filled once per process
 * through loadOnce. Each Sha256 owns one digest context from construction to destruction, takes
 * update calls in order, then hexDigest finalizes it.
 */
#include "platform/libcrypto_loader.h"

#include <openssl/evp.h>

#include "errors/errors.h"
#include "platform/dynamic_library.h"

namespace tovi::platform {
namespace {

struct Crypto {
  EVP_MD_CTX* (*ctxNew)();
  void (*ctxFree)(EVP_MD_CTX*);
  const EVP_MD* (*sha256)();
  int (*digestInit)(EVP_MD_CTX*, const EVP_MD*, ENGINE*);
  int (*digestUpdate)(EVP_MD_CTX*, const void*, size_t);
  int (*digestFinal)(EVP_MD_CTX*, unsigned char*, unsigned int*);
};

void loadCrypto(Crypto& api) {
  const DynamicLibrary library("libcrypto.so.3");
  library.bind("EVP_MD_CTX_new", api.ctxNew);
  library.bind("EVP_MD_CTX_free", api.ctxFree);
  library.bind("EVP_sha256", api.sha256);
  library.bind("EVP_DigestInit_ex", api.digestInit);
  library.bind("EVP_DigestUpdate", api.digestUpdate);
  library.bind("EVP_DigestFinal_ex", api.digestFinal);
}

const Crypto& crypto() { return loadOnce(loadCrypto); }

}  // namespace

Sha256::Sha256() : ctx_(crypto().ctxNew()) {
  // A context that was made but failed to initialize is freed here, because the destructor never
  // runs when a constructor throws.
  if (ctx_ == nullptr || crypto().digestInit(ctx_, crypto().sha256(), nullptr) != 1) {
    if (ctx_ != nullptr) crypto().ctxFree(ctx_);
    throw errors::Error("cannot start a SHA-256 digest");
  }
}

Sha256::~Sha256() { crypto().ctxFree(ctx_); }

void Sha256::update(std::string_view bytes) {
  if (crypto().digestUpdate(ctx_, bytes.data(), bytes.size()) != 1) throw errors::Error("SHA-256 digest failed");
}

std::string Sha256::hexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto().digestFinal(ctx_, digest, &length) != 1) throw errors::Error("SHA-256 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte gives two digits, high nibble first, so 0xa5 becomes "a5". SHA-256 yields 32
    // bytes, so the result has 64 digits.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

}  // namespace tovi::platform
