/*
 * Builds tar archives in memory with libarchive and spells SHA-256 digests for the update tests'
 * release files. makeTarGz and makeTar both go through writeArchive, differing only in the gzip
 * filter; sha256Hex hashes through OpenSSL's EVP interface.
 */
#include "support/release_files.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace tovi::testing {
namespace {

std::string writeArchive(const std::vector<TarMember>& members, bool gzip) {
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  if (gzip) archive_write_add_filter_gzip(a);
  // libarchive writes into this fixed buffer and cannot grow it: 4 MiB of room for headers and
  // padding, plus each member's content size added below.
  std::string bytes(1 << 22, '\0');
  std::size_t used = 0;
  for (const auto& m : members) bytes.resize(bytes.size() + m.content.size());
  // Writing starts here, so the buffer must already have its final size; `used` tracks the bytes
  // written so far.
  if (archive_write_open_memory(a, bytes.data(), bytes.size(), &used) != ARCHIVE_OK) {
    throw std::runtime_error(archive_error_string(a));
  }
  for (const auto& m : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, m.name.c_str());
    archive_entry_set_perm(entry, m.mode);
    switch (m.kind) {
      case TarMember::Kind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(m.content.size()));
        break;
      case TarMember::Kind::Folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
      case TarMember::Kind::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, m.content.c_str());
        break;
      // A hard link is a regular-file entry that names its target and carries no data of its own.
      case TarMember::Kind::Hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, m.content.c_str());
        break;
    }
    if (archive_write_header(a, entry) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    // Only File members write data; the other kinds are headers alone.
    if (m.kind == TarMember::Kind::File) archive_write_data(a, m.content.data(), m.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  // Cut the buffer back to what the archive actually took.
  bytes.resize(used);
  return bytes;
}

}  // namespace

std::string makeTarGz(const std::vector<TarMember>& members) { return writeArchive(members, true); }

std::string makeTar(const std::vector<TarMember>& members) { return writeArchive(members, false); }

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: byte 0xa5 gives "a5", so SHA-256's 32 bytes become 64 digits.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

}  // namespace tovi::testing
