#pragma once
// The toolkit calls with which the work screen draws itself (frame window, icon, four buttons, a
// box, a field, the results window in 8 x 8 cells and a text), with stand-ins for the program's
// resources: the standard 8 x 14 shapes as set 3, style 10 drawn with single-line pieces and a
// plain 32 x 32 icon. Shared by a golden test and the benchmark.

#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/fonts/standard_8x14.hpp"
#include "toolkit/toolkit.hpp"

namespace tktest {

struct WorkScreen {
  // Registers the stand-in resources.
  explicit WorkScreen(tk::Toolkit& kit) : kit(kit) {
    std::memset(field, ' ', 25);
    tk::must(kit.register_charset(3, 14, 8, tk::fonts::kStandard8x14.data()));
    // "IL", 0, one icon; then the record: length, 0, name, 32 x 32, three words, picture at 40.
    icons.assign(6 + 40 + 512, 0);
    icons[0] = 'I';
    icons[1] = 'L';
    icons[4] = 1;
    std::uint8_t* r = icons.data() + 6;
    r[0] = (40 + 512) & 0xFF;
    r[1] = (40 + 512) >> 8;
    std::memcpy(r + 4, "WORK ICON       ", 16);
    r[20] = 32;
    r[22] = 32;
    r[30] = 40;
    for (int y = 0; y < 32; ++y)
      for (int g = 0; g < 4; ++g) {
        std::uint8_t* planes = r + 40 + (y * 4 + g) * 4;
        const bool edge = y == 0 || y == 31;
        planes[0] = edge ? 0xFF : 0x00;                             // intensity
        planes[1] = edge ? 0xFF : (g == 0 ? 0x80 : 0x00);           // red
        planes[2] = edge ? 0xFF : (g == 3 ? 0x01 : 0xFF);           // green
        planes[3] = static_cast<std::uint8_t>((y & 4) ? 0x0F : 0);  // blue
      }
    tk::must(kit.register_icon_set(1, icons.data(), icons.size()));
  }

  void draw() {
    tk::must(kit.select_charset(3));
    tk::must(kit.define_frame_style(10, {218, 191, 196, 192, 217, 196, 179, 179, 180, 195}));
    tk::must(kit.open_window(frame, {1, 1, 80, 25}, 0x0A, 0xF1, "KEYPADSPELL"));
    tk::must(kit.clear_window(frame, 0xF1));
    tk::must(kit.set_text_colour(frame, 0x2F));
    tk::must(kit.draw_icon(frame, {360, 25}, 1, 1));
    kit.show_pointer();
    tk::must(kit.begin_form(frame, 5, 5));
    tk::must(kit.add_button(1, " print [F4] ", {62, 3}, 0x32, 0x1E, 0x1E));
    tk::must(kit.add_button(2, " save [F5] ", {62, 8}, 0x32, 0x1E, 0x1E));
    tk::must(kit.add_button(3, " help [F1] ", {62, 13}, 0x32, 0x1E, 0x1E));
    tk::must(kit.add_button(4, " exit [F10] ", {62, 18}, 0x32, 0x1E, 0x1E));
    tk::must(kit.draw_box(frame, {9, 1, 36, 3}, 0xB2, 0x2F));
    tk::must(kit.add_field(5, {10, 2}, "Telephone Number: #######", field, {0x2F, 0x2F},
                           tk::kKeepText | tk::kBeepRefused, 0x2F, '_'));
    tk::must(kit.write_text(frame, {35, 2}, " ", 0x2F));
    tk::must(kit.select_charset(tk::kBuiltInSet));
    tk::must(kit.open_window(results, {4, 12, 60, 40}, 0xB2, 0x1E, " WORDS GENERATED "));
    tk::must(kit.write_text(frame, {34, 38}, "Press PageUp or PageDn", 0x1D));
    tk::must(kit.select_charset(3));
    // As after a page is drawn: the focus moves away and back, which shows the form.
    tk::must(kit.move_focus(4));
    tk::must(kit.move_focus(5));
  }

  void close() {
    kit.close_window(frame);
    kit.close_window(results);
  }

  tk::Toolkit& kit;
  std::vector<std::uint8_t> icons;
  int frame = 0, results = 0;
  char field[26] = {};
};

}  // namespace tktest
