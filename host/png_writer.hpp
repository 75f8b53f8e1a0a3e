#pragma once
// The PNG writer lives in a library of its own (libpng and zlib with it), loaded when the first
// screenshot is written: the conversions, --help and --version do not map them. The program hands
// it the colour numbers of the screen and its palette.

#include <cstdint>
#include <string>

namespace pc {

// The file name of the library.
inline constexpr const char* kPngLibrary = "libkeypadspell-png.so";

// What the library and the program must agree on; a library of another build is refused.
inline constexpr const char* kPngInterface = "KeypadSpell PNG writer, interface 1";

// The functions that the library exports: write_indexed_png (host/png_file.hpp), as C.
extern "C" {
using PngInterfaceFn = const char* (*)();
using PngWriteFn = bool (*)(const std::string* path, int width, int height,
                            const std::uint8_t* indices, const std::uint8_t* colourmap,
                            std::string* error);
}
inline constexpr const char* kPngInterfaceSymbol = "keypadspell_png_interface";
inline constexpr const char* kPngWriteSymbol = "keypadspell_png_write";

}  // namespace pc
