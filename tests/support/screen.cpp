#include "tests/support/screen.hpp"

#include <sstream>

#include "pc/cp437.hpp"
#include "screens/icon/icon_data.hpp"

namespace ks::testing {

pc::Shot shot_of(const pc::Machine& machine) {
  return {machine.display.pixels(), machine.display.cursor(),
          machine.screen_reader.read(machine.display)};
}

std::vector<std::string> lines(const pc::Shot& shot, Grid grid) {
  const std::string marker = grid == k8x8 ? "[8x8]" : "[8x14]";
  const std::size_t rows = grid == k8x8 ? 43 : 25;
  std::vector<std::string> out;
  std::istringstream in(shot.text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == marker) {
      inside = true;
      continue;
    }
    if (inside) {
      out.push_back(line);
      if (out.size() == rows) break;
    }
  }
  return out;
}

std::string row(const pc::Shot& shot, Grid grid, int row) {
  return lines(shot, grid).at(static_cast<std::size_t>(row - 1));
}

std::string cells(const pc::Shot& shot, Grid grid, int column, int row, int length) {
  const std::u32string line = pc::decode_utf8(testing::row(shot, grid, row));
  std::string out;
  for (char32_t c :
       line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length))) {
    // The bold '_' has the shape of the frame piece 231 (the two-row base line), which no
    // screen shows, and the reader names the shape by the piece: read it as the '_' it is.
    if (c == U'\u03C4') c = U'_';
    pc::append_utf8(out, c);
  }
  return out;
}

bool shows(const pc::Shot& shot, const std::string& text) {
  const std::size_t start = shot.text.find("[8x14]");
  const std::size_t end = shot.text.find("[8x8]");
  return shot.text.substr(start, end - start).find(text) != std::string::npos;
}

bool screen_shows(const pc::Machine& machine, const std::string& text) {
  for (const std::string& line : machine.screen_reader.lines(machine.display, 14))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::uint8_t pixel(const pc::Shot& shot, int x, int y) {
  return shot.pixels[static_cast<std::size_t>(y * pc::kScreenWidth + x)];
}

std::uint8_t cell_background(const pc::Shot& shot, int column, int row) {
  return pixel(shot, (column - 1) * 8, (row - 1) * 14);
}

std::string result_at(const pc::Shot& shot, int column, int line) {
  return cells(shot, k8x8, 5 + column, 13 + line, 7);
}

std::string results_title_line(const pc::Shot& shot) {
  return cells(shot, k8x8, 4, 12, 57);
}

bool title_has(const pc::Shot& shot, const std::string& title) {
  return results_title_line(shot).find(title) != std::string::npos;
}

Place place_of(int k) {
  return {1 + 9 * ((k - 1) % 6), 2 * ((k - 1) / 6)};
}

IconPicture icon_picture() {
  constexpr std::size_t kPicture = 6 + 40;  // the record starts at 6, its picture 40 further
  IconPicture picture{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::size_t group = kPicture + static_cast<std::size_t>(y * 16 + (x / 8) * 4);
      const int bit = 7 - x % 8;
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane)
        colour = colour * 2 + ((IconLibrary[group + static_cast<std::size_t>(plane)] >> bit) & 1);
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(colour);
    }
  return picture;
}

bool icon_at(const pc::Shot& shot, int x, int y) {
  const IconPicture picture = icon_picture();
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if (pixel(shot, x + c, y + r) !=
          picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
        return false;
  return true;
}

}  // namespace ks::testing
