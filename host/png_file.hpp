#pragma once
// The PNG files themselves, written and read with libpng. The program does not link libpng: it
// writes its screenshots through the PNG writer's own library (host/png_writer.hpp), loaded with
// the first one, so that a run that takes none never maps libpng and zlib. The tests and the
// tools link these functions as they are.

#include <cstdint>
#include <string>

namespace pc {

// Writes a picture of `width` x `height` colour numbers, rows from the top, with the 16 colours
// of `colourmap` (red, green, blue each), beside the file and renamed over it. Returns false on
// failure, with `error` saying why when given.
bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* indices,
                       const std::uint8_t* colourmap, std::string* error);

}  // namespace pc
