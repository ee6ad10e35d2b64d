/*
 * Loads libarchive at run time and binds the functions the program calls into a shared LibArchive
 * table. The first call does the loading; later calls return the same table.
 */
#include "commands/libarchive_loader.h"

#include <mutex>
#include <string>

#include "commands/dynamic_library.h"
#include "errors/errors.h"

namespace tovi::commands {

const LibArchive& libarchive() {
  static constexpr const char* kSoname = "libarchive.so.13";
  static std::once_flag once;
  static LibArchive api;
  static std::string failure;
  // call_once makes concurrent first calls wait for a single load. A failure is stored and not
  // retried.
  std::call_once(once, [] {
    try {
      void* library = openLibrary(kSoname);
      bindSymbol(library, kSoname, "archive_read_new", api.readNew);
      bindSymbol(library, kSoname, "archive_read_support_filter_gzip", api.supportFilterGzip);
      bindSymbol(library, kSoname, "archive_read_support_format_tar", api.supportFormatTar);
      bindSymbol(library, kSoname, "archive_read_open_fd", api.openFd);
      bindSymbol(library, kSoname, "archive_read_next_header", api.nextHeader);
      bindSymbol(library, kSoname, "archive_read_data", api.readData);
      bindSymbol(library, kSoname, "archive_read_data_skip", api.dataSkip);
      bindSymbol(library, kSoname, "archive_filter_code", api.filterCode);
      bindSymbol(library, kSoname, "archive_read_free", api.readFree);
      bindSymbol(library, kSoname, "archive_error_string", api.errorString);
      bindSymbol(library, kSoname, "archive_entry_pathname", api.entryPathname);
      bindSymbol(library, kSoname, "archive_entry_hardlink", api.entryHardlink);
      bindSymbol(library, kSoname, "archive_entry_filetype", api.entryFiletype);
      bindSymbol(library, kSoname, "archive_entry_perm", api.entryPerm);
    } catch (const errors::Error& e) {
      // A failed bind leaves part of the table unset, but the stored message keeps it from being
      // returned.
      failure = e.what();
    }
  });
  // Each call after a failed load throws the same message again.
  if (!failure.empty()) throw errors::Error(failure);
  return api;
}

}  // namespace tovi::commands
