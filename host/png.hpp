#pragma once
// Screenshots as PNG files (640 x 350, the 16 palette colours), written with libpng.

#include <string>
#include <vector>

#include "pc/display.hpp"

namespace pc {

// Writes the screen as the user sees it (cursor included). Returns false on failure, with `error`
// saying why ("Permission denied") when given.
bool write_png(const Display& display, const std::string& path, std::string* error = nullptr);

// Writes a picture given as RGBA bytes, rows from the top (icons). Returns false on failure.
bool write_rgba_png(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);

// Reads a PNG back as RGB triples; false when it cannot be read.
bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb);

}  // namespace pc
