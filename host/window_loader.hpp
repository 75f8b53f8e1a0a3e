#pragma once
// The real window's back end lives in a library of its own, loaded only when a window is to be
// opened: SDL and the dozens of libraries it brings are never mapped into a run that prints a
// conversion, its help or its version, and those start as quickly as any small program.

#include <memory>
#include <string>

#include "host/sdl_backend.hpp"
#include "pc/machine.hpp"

namespace pc {

// The file name of the library.
inline constexpr const char* kWindowLibrary = "libkeypadspell-window.so";

// What the library and the program must agree on; a library of another build is refused rather
// than called with objects of another shape.
inline constexpr const char* kWindowInterface = "KeypadSpell window back end, interface 2";

// The functions that the library exports.
extern "C" {
using WindowInterfaceFn = const char* (*)();
using WindowBackendFn = Backend* (*)(const SdlOptions*);
}
inline constexpr const char* kWindowInterfaceSymbol = "keypadspell_window_interface";
inline constexpr const char* kWindowBackendSymbol = "keypadspell_window_backend";

// Loads the library and makes the back end. The library is looked for beside the executable,
// then in the install's library folder (relative to the executable, then where it was installed).
// Nothing, with `error` saying why, when it cannot be found or loaded. The library stays loaded
// until the process ends.
std::unique_ptr<Backend> load_window_backend(const SdlOptions& options, std::string& error);

}  // namespace pc
