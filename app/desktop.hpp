#pragma once
// The program as the desktop sees it: its icon, made from the icon it draws on its own screens.

#include <cstdint>
#include <vector>

namespace ks {

// The sizes of the icons installed under hicolor.
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

// The program's 32 x 32 icon at `size` x `size` pixels, RGBA, rows from the top: each pixel
// takes the colour of the icon pixel beneath its centre, so the edges stay sharp at every size.
std::vector<std::uint8_t> icon_rgba(int size);

}  // namespace ks
