/*
 * Looks up the library's maker function, calls it and hands the caller ownership of the result;
 * either step failing returns null.
 */
#include "host/window_loader.hpp"

#include "host/library_loader.hpp"

namespace pc {

std::unique_ptr<Backend> load_window_backend(const SdlOptions& options, std::string& error) {
  const auto make = reinterpret_cast<WindowBackendFn>(
      program_library_function(kWindowLibrary, "window back end", kWindowInterfaceSymbol,
                               kWindowInterface, kWindowBackendSymbol, error));
  if (!make) return nullptr;
  Backend* backend = make(&options);
  // The maker returns only a pointer, so the error text is set here.
  if (!backend) {
    error = "the window back end could not start";
    return nullptr;
  }
  return std::unique_ptr<Backend>(backend);
}

}  // namespace pc
