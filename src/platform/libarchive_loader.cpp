/*
 * Fills a table of libarchive functions by opening libarchive.so.13 with dlopen on the first call
 * to libarchive(). loadOnce runs the loading once per process and rethrows its first failure on
 * every later call.
 */
#include "platform/libarchive_loader.h"

#include "platform/dynamic_library.h"

namespace tovi::platform {

namespace {

void loadLibArchive(LibArchive& api) {
  // A missing symbol throws here and leaves the table unfilled for every caller. The handle is
  // never closed, so the bound pointers outlive this local object.
  const DynamicLibrary library("libarchive.so.13");
  library.bind("archive_read_new", api.readNew);
  library.bind("archive_read_support_filter_gzip", api.supportFilterGzip);
  library.bind("archive_read_support_format_tar", api.supportFormatTar);
  library.bind("archive_read_open_fd", api.openFd);
  library.bind("archive_read_next_header", api.nextHeader);
  library.bind("archive_read_data", api.readData);
  library.bind("archive_read_data_skip", api.dataSkip);
  library.bind("archive_filter_code", api.filterCode);
  library.bind("archive_read_free", api.readFree);
  library.bind("archive_error_string", api.errorString);
  library.bind("archive_entry_pathname", api.entryPathname);
  library.bind("archive_entry_hardlink", api.entryHardlink);
  library.bind("archive_entry_filetype", api.entryFiletype);
  library.bind("archive_entry_perm", api.entryPerm);
}

}  // namespace

const LibArchive& libarchive() { return loadOnce(loadLibArchive); }

}  // namespace tovi::platform
