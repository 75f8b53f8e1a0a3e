/*
 * Finds a shared library by trying a short list of paths, opens it with dlopen, and hands out one
 * function from it once the library's interface text matches. The search order comes from
 * candidates(), load_program_library() keeps the first file that opens, and
 * program_library_function() builds on that. Failure is a null pointer with the reason in `error`;
 * success leaves `error` untouched.
 */
#include "host/library_loader.hpp"

#include <dlfcn.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

// Where an installed program keeps its libraries: relative to its executable's folder, and the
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

std::vector<fs::path> candidates(const char* file) {
  std::vector<fs::path> paths;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    paths.push_back(dir / file);
    // With the default folders and an executable in /usr/local/bin, folding the ".." gives
    // /usr/local/lib/keypadspell, which equals the configured path, so the search below drops the
    // duplicate.
    paths.push_back((dir / KEYPADSPELL_LIBDIR_FROM_BINDIR / file).lexically_normal());
  }
  const fs::path installed = fs::path(KEYPADSPELL_LIBDIR) / file;
  if (std::find(paths.begin(), paths.end(), installed) == paths.end()) paths.push_back(installed);
  return paths;
}

}  // namespace

void* load_program_library(const char* file, const char* what, std::string& error) {
  const std::vector<fs::path> paths = candidates(file);
  std::string failures;
  for (const fs::path& path : paths) {
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried,
    // instead of at a later call.
    if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    const char* why = dlerror();
    failures.append("; ").append(path.string()).append(": ").append(why ? why : "cannot load");
  }
  // Empty means that no candidate was found to exist; a file that exists but does not open has
  // left its reason here.
  if (failures.empty()) {
    error = std::string("the ") + what + " " + file + " is not installed (looked in";
    for (const fs::path& path : paths) error.append(" ").append(path.parent_path().string());
    error.append(")");
  } else {
    error = std::string("the ") + what + " cannot be loaded";
    error.append(failures);
  }
  return nullptr;
}

void* program_library_function(const char* file, const char* what, const char* interface_symbol,
                               const char* interface, const char* symbol, std::string& error) {
  void* library = load_program_library(file, what, error);
  if (!library) return nullptr;
  using InterfaceFn = const char* (*)();
  const auto said = reinterpret_cast<InterfaceFn>(dlsym(library, interface_symbol));
  void* function = dlsym(library, symbol);
  // Both symbols must be found before said() is called. On success the handle stays open, because
  // closing it could unmap the returned function.
  if (!said || !function || std::strcmp(said(), interface) != 0) {
    error = std::string("the ") + what + " " + file +
            " belongs to another build of the program; install both again";
    dlclose(library);
    return nullptr;
  }
  return function;
}

}  // namespace pc
