// The part of libarchive that reading a release archive needs, loaded on first use.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/types.h>

namespace tovi::platform {

struct LibArchive {
  archive* (*readNew)();
  int (*supportFilterGzip)(archive*);
  int (*supportFormatTar)(archive*);
  int (*openFd)(archive*, int, size_t);
  int (*nextHeader)(archive*, archive_entry**);
  la_ssize_t (*readData)(archive*, void*, size_t);
  int (*dataSkip)(archive*);
  int (*filterCode)(archive*, int);
  int (*readFree)(archive*);
  const char* (*errorString)(archive*);
  const char* (*entryPathname)(archive_entry*);
  const char* (*entryHardlink)(archive_entry*);
  mode_t (*entryFiletype)(archive_entry*);
  mode_t (*entryPerm)(archive_entry*);
};

// Throws errors::Error when the library cannot be loaded.
const LibArchive& libarchive();

}  // namespace tovi::platform
