// Loading a shared library on first use: the install needs libarchive and libcrypto, which every
// other invocation would pay for at start-up if the program were linked against them.
#pragma once

#include <dlfcn.h>

#include <string>

#include "errors/errors.h"

namespace tovi::commands {

// Opens the library by its soname; throws "cannot load <soname>: <reason>".
inline void* openLibrary(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw errors::Error(std::string("cannot load ") + soname + ": " + dlerror());
  return library;
}

// Points target at the library's symbol of that name; throws "<soname> lacks <name>".
template <class F>
void bindSymbol(void* library, const char* soname, const char* name, F& target) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw errors::Error(std::string(soname) + " lacks " + name);
  target = reinterpret_cast<F>(symbol);
}

}  // namespace tovi::commands
