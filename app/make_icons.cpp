// Build step: writes the desktop icons, DIR/NxN/apps/keypadspell.png for every installed size,
// from the program's own icon.
#include <filesystem>
#include <iostream>
#include <string>

#include "app/desktop.hpp"
#include "app/exit_status.hpp"
#include "host/png.hpp"

// Stops at the first size that fails, leaving the icons already written in place; that failure
// ends with status 1, a wrong argument count with kUsageError.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: keypadspell-icons DIR\n";
    return ks::kUsageError;
  }
  for (const int size : ks::kDesktopIconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    // With an error_code, create_directories reports failure instead of throwing, and a folder
    // that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / "keypadspell.png").string();
    if (ec || !pc::write_rgba_png(file, size, size, ks::icon_rgba(size))) {
      std::cerr << "keypadspell-icons: cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
