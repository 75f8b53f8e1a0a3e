#pragma once
// The program's own libraries that it loads only when it needs them (the window back end, the PDF
// writer, the PNG writer), so that a run that never opens a window or writes a PDF never maps the
// dozens of libraries they bring.

#include <string>

namespace pc {

// Loads `file` (a library's file name) from beside the executable, else from the install's
// library folder (relative to the executable, then where it was installed). Nothing, with `error`
// saying why ("the `what` FILE is not installed (looked in ...)", or dlopen's own message), when
// it cannot be found or loaded. The library stays loaded until the process ends.
void* load_program_library(const char* file, const char* what, std::string& error);

// The function `symbol` of that library, once the text that its `interface_symbol` function
// gives is `interface` (a library of another build is refused, and unloaded); nullptr with
// `error` saying why otherwise.
void* program_library_function(const char* file, const char* what, const char* interface_symbol,
                               const char* interface, const char* symbol, std::string& error);

}  // namespace pc
