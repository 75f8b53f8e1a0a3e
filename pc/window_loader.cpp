/*
 * Finds the window back end's shared library at run time, opens it and has it make the Backend.
 * The candidate paths are tried in order and the first that loads is used, provided its interface
 * string equals this program's. Failure gives null and a message in `error`.
 */
#include "pc/window_loader.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

// Where an installed program keeps the library: relative to its executable's folder, and the
// absolute folder it was configured for. The build sets both.
#ifndef KEYPADSPELL_LIBDIR_FROM_BINDIR
#define KEYPADSPELL_LIBDIR_FROM_BINDIR "../lib/keypadspell"
#endif
#ifndef KEYPADSPELL_LIBDIR
#define KEYPADSPELL_LIBDIR "/usr/local/lib/keypadspell"
#endif

namespace pc {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> candidates() {
  std::vector<fs::path> paths;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    paths.push_back(dir / kWindowLibrary);
    // Folding the ".." lets the duplicate test below match: with the default folders,
    // /usr/local/bin gives /usr/local/lib/keypadspell, which is then listed once.
    paths.push_back((dir / KEYPADSPELL_LIBDIR_FROM_BINDIR / kWindowLibrary).lexically_normal());
  }
  const fs::path installed = fs::path(KEYPADSPELL_LIBDIR) / kWindowLibrary;
  if (std::find(paths.begin(), paths.end(), installed) == paths.end()) paths.push_back(installed);
  return paths;
}

}  // namespace

std::unique_ptr<Backend> load_window_backend(const SdlOptions& options, std::string& error) {
  const std::vector<fs::path> paths = candidates();
  void* library = nullptr;
  std::string failures;
  for (const fs::path& path : paths) {
    std::error_code ec;
    // A missing file adds nothing to `failures`, so an empty string below means that no candidate
    // was found.
    if (!fs::exists(path, ec)) continue;
    // RTLD_NOW makes an unresolved function fail here, where the next path can still be tried.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) break;
    const char* why = dlerror();
    failures.append("; ").append(path.string()).append(": ").append(why ? why : "cannot load");
  }
  if (!library) {
    if (failures.empty()) {
      error = std::string("the window back end ") + kWindowLibrary + " is not installed (looked in";
      for (const fs::path& path : paths) error.append(" ").append(path.parent_path().string());
      error.append(")");
    } else {
      error = "the window back end cannot be loaded";
      error.append(failures);
    }
    return nullptr;
  }
  const auto interface =
      reinterpret_cast<WindowInterfaceFn>(dlsym(library, kWindowInterfaceSymbol));
  const auto make = reinterpret_cast<WindowBackendFn>(dlsym(library, kWindowBackendSymbol));
  // Compared before `make` runs, since options and Backend cross the boundary as C++ objects whose
  // layout must agree.
  if (!interface || !make || std::strcmp(interface(), kWindowInterface) != 0) {
    error = std::string("the window back end ") + kWindowLibrary +
            " belongs to another build of the program; install both again";
    dlclose(library);
    return nullptr;
  }
  Backend* backend = make(&options);
  if (!backend) {
    error = "the window back end could not start";
    return nullptr;
  }
  // The library stays open because the backend's code lives in it.
  return std::unique_ptr<Backend>(backend);
}

}  // namespace pc
