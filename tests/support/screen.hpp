#pragma once
// Reading the screen back in the tests, from a shot or from the machine as it stands.
//
// One argument order everywhere: the shot, the grid, then column before row (both counted from
// 1, as the program counts screen cells), then how many cells. The 8 x 14 grid has 25 rows of 80
// cells, the 8 x 8 grid 43 rows; a shot's text holds both. Pixel positions are (x, y) from 0.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless.hpp"
#include "pc/machine.hpp"

namespace ks::testing {

enum class Grid { Cells8x14 = 14, Cells8x8 = 8 };
inline constexpr Grid k8x14 = Grid::Cells8x14;
inline constexpr Grid k8x8 = Grid::Cells8x8;

// The screen as it stands now, as a shot of the script would have kept it.
pc::Shot shot_of(const pc::Machine& machine);

// The lines of one grid of a shot's text, as UTF-8.
std::vector<std::string> lines(const pc::Shot& shot, Grid grid);
// One whole line of a grid.
std::string row(const pc::Shot& shot, Grid grid, int row);
// `length` cells of a grid from (column, row), as UTF-8 (fewer where the line ends).
std::string cells(const pc::Shot& shot, Grid grid, int column, int row, int length);

// True when a shot's 8 x 14 text holds `text` anywhere.
bool shows(const pc::Shot& shot, const std::string& text);
// True when the screen, read now, holds `text` in its 8 x 14 grid.
bool screen_shows(const pc::Machine& machine, const std::string& text);

// The colour of one pixel.
std::uint8_t pixel(const pc::Shot& shot, int x, int y);
// The colour of the top-left pixel of an 8 x 14 cell: the background where the glyph's top row
// is blank, as it is for letters and blanks.
std::uint8_t cell_background(const pc::Shot& shot, int column, int row);

// The results window (8 x 8 grid): its interior starts at cell (5, 13); a result is 7 cells.
// Result `column`, `line` of the interior (both from 0).
std::string result_at(const pc::Shot& shot, int column, int line);
// The whole top frame line of the results window, its title in it.
std::string results_title_line(const pc::Shot& shot);
// Whether that line holds `title`.
bool title_has(const pc::Shot& shot, const std::string& title);
// Where result k (from 1) of a page stands: 6 to a line, lines two apart.
struct Place {
  int column, line;
};
Place place_of(int k);

// The icon's 32 x 32 picture from the library: planes intensity, red, green, blue.
using IconPicture = std::array<std::array<std::uint8_t, 32>, 32>;
IconPicture icon_picture();
// Whether the icon stands with its top-left pixel at (x, y).
bool icon_at(const pc::Shot& shot, int x, int y);

}  // namespace ks::testing
