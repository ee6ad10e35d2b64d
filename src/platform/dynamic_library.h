// Loading a shared library on first use: the network, the install and its checksum need libcurl,
// libarchive and libcrypto, which every other invocation would pay for at start-up if the
// program were linked against them.
#pragma once

#include <dlfcn.h>

#include <exception>
#include <mutex>
#include <string>

#include "errors/errors.h"

namespace tovi::platform {

class DynamicLibrary {
 public:
  // Opens the library by its soname; throws "cannot load <soname>: <reason>".
  explicit DynamicLibrary(const char* soname) : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) throw errors::Error(std::string("cannot load ") + soname + ": " + dlerror());
  }

  // Points target at the library's symbol of that name; throws "<soname> lacks <name>".
  template <class F>
  void bind(const char* name, F& target) const {
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) throw errors::Error(std::string(soname_) + " lacks " + name);
    target = reinterpret_cast<F>(symbol);
  }

 private:
  const char* soname_;
  void* handle_;  // never closed: the bound symbols serve until the process ends
};

// The table of functions that `load` fills, filled once per process; the first failure is
// thrown again, as E, to every caller.
template <class Api, class E = errors::Error>
const Api& loadOnce(void (*load)(Api& api)) {
  static std::once_flag once;
  static Api api;
  static std::string failure;
  std::call_once(once, [load] {
    try {
      load(api);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  if (!failure.empty()) throw E(failure);
  return api;
}

}  // namespace tovi::platform
