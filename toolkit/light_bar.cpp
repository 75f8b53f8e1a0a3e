// The light-bar menu: a framed box of entries with a highlighted bar, driven by the keys already
// typed and by mouse presses; it keeps the pixels beneath it and puts them back when closed.

#include <algorithm>
#include <cctype>

#include "toolkit/state.hpp"
#include "toolkit/toolkit.hpp"

namespace tk {
namespace {

using Bar = detail::LightBar;
using detail::Key;

bool selectable(const Bar& b, int i) {
  return i >= 1 && i < static_cast<int>(b.entries.size()) && !b.entries[i].empty();
}

// The next selectable entry from `from` in steps of `step`, wrapping; `from` when none.
int step_from(const Bar& b, int from, int step) {
  const int n = static_cast<int>(b.entries.size()) - 1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i - 1 + step + n) % n + 1;
    if (selectable(b, i)) return i;
  }
  return from;
}

int first_selectable(const Bar& b) {
  return step_from(b, static_cast<int>(b.entries.size()) - 1, 1);
}
int last_selectable(const Bar& b) {
  return step_from(b, 1, -1);
}

// The next entry after the current one whose third character (the first after the two leading
// blanks) is the letter, in either case.
int by_letter(const Bar& b, std::uint8_t letter) {
  const int n = static_cast<int>(b.entries.size()) - 1;
  int i = b.current;
  for (int k = 0; k < n; ++k) {
    i = i % n + 1;
    if (selectable(b, i) && b.entries[i].size() >= 3 &&
        std::toupper(static_cast<std::uint8_t>(b.entries[i][2])) == std::toupper(letter))
      return i;
  }
  return 0;
}

}  // namespace

void Toolkit::State::draw_entry(int i, bool lit) {
  const int h = bar.glyphs.height;
  const int x = bar.x + 8;
  const int y = bar.y + i * h;
  const int width = bar.columns - 2;
  if (bar.entries[i].empty()) {
    // The separator: a line across the row, in the box's own edge piece.
    bool defined = true;
    const FrameStyle* st = style(bar.box_style, defined);
    raster.repeat(x, y, bar.glyphs, st != nullptr ? (*st)[2] : 196, width, bar.entry_attribute,
                  detail::kScreenRect);
    return;
  }
  std::string text = bar.entries[i].substr(0, static_cast<std::size_t>(width));
  text.resize(static_cast<std::size_t>(width), ' ');
  raster.text(x, y, bar.glyphs, text, lit ? bar.bar_attribute : bar.entry_attribute,
              detail::kScreenRect);
}

void Toolkit::State::move_bar(int to) {
  if (to == bar.current || !selectable(bar, to)) return;
  draw_entry(bar.current, false);
  bar.current = to;
  draw_entry(to, true);
  raster.touch();
}

std::uint16_t Toolkit::light_bar(Cell at, std::uint8_t box_style, std::uint8_t box_attribute,
                                 std::uint8_t entry_attribute, std::uint8_t bar_attribute,
                                 int count, std::span<const std::string_view> entries,
                                 std::int16_t& current, std::int16_t& state) {
  const int column = at.column, row = at.row;
  State& s = *state_;
  Bar& b = s.bar;
  pc::Machine& m = machine_;

  if (state == kMenuCreate || !b.open) {
    bool defined = true;
    const FrameStyle* st = s.style(box_style, defined);
    const bool usable = count >= 1 && static_cast<int>(entries.size()) > count && st != nullptr &&
                        std::any_of(entries.begin() + 1, entries.begin() + count + 1,
                                    [](std::string_view e) { return !e.empty(); });
    int width = 0;
    if (usable) {
      for (int i = 1; i <= count; ++i) width = std::max(width, static_cast<int>(entries[i].size()));
      width = std::max(width + 2, static_cast<int>(entries[0].size()) + 4);
    }
    const int columns = width + 2;
    const int rows = count + 2;
    if (!usable || column < 1 || row < 1 || column + columns - 1 > pc::kScreenWidth / 8 ||
        row + rows - 1 > grid_rows()) {
      state = kMenuError;
      return 0;
    }
    if (b.open) close_light_bar();
    b = detail::LightBar{};
    b.open = true;
    b.glyphs = s.charsets[current_set_];
    const int h = b.glyphs.height;
    b.x = (column - 1) * 8;
    b.y = (row - 1) * h;
    b.columns = columns;
    b.rows = rows;
    b.box_style = box_style;
    b.box_attribute = box_attribute;
    b.entry_attribute = entry_attribute;
    b.bar_attribute = bar_attribute;
    for (int i = 0; i <= count; ++i) b.entries.emplace_back(entries[i]);
    const int extra = (box_style & kShadow) != 0 ? 1 : 0;
    b.saved_area =
        detail::PixelRect{b.x, b.y, b.x + (columns + extra) * 8, b.y + (rows + extra) * h}
            .intersect(detail::kScreenRect);
    b.saved = s.raster.save(b.saved_area);
    b.current = selectable(b, current) ? current : first_selectable(b);

    s.draw_frame(b.glyphs, b.x, b.y, columns, rows, st, box_attribute, false, detail::kScreenRect);
    s.draw_shadow(b.x, b.y, columns, rows, h, box_style, detail::kScreenRect);
    s.draw_title(b.glyphs, b.x, b.y, columns, st, b.entries[0], 0, box_attribute,
                 detail::kScreenRect);
    for (int i = 1; i <= count; ++i) s.draw_entry(i, i == b.current);
    s.raster.touch();
  } else if (current != b.current && selectable(b, current)) {
    s.move_bar(current);  // the caller moved the bar itself
  }

  state = kMenuContinue;
  std::uint16_t result = 0;
  if (!m.keyboard.waiting() && !m.mouse.has_event()) m.wait_for_input();
  const int h = b.glyphs.height;
  const detail::PixelRect box{b.x, b.y, b.x + b.columns * 8, b.y + b.rows * h};
  bool done = false;
  while (!done && (m.mouse.has_event() || m.keyboard.waiting())) {
    if (m.mouse_event_next()) {  // keys and mouse actions in the order they arrived
      const pc::MouseEvent e = *m.mouse.take_event();
      if (e.kind != pc::MouseEvent::Kind::Press) continue;
      const bool left = e.button == pc::MouseButton::Left;
      if (!box.contains(e.x, e.y)) {
        state = left ? kMenuLeftOutside : kMenuRightOutside;
        done = true;
      } else if (left) {
        const int entry = (e.y - b.y) / h;
        const bool on_row =
            entry >= 1 && entry < b.rows - 1 && e.x >= b.x + 8 && e.x < b.x + (b.columns - 1) * 8;
        if (on_row && selectable(b, entry)) {
          s.move_bar(entry);
          state = kMenuChosen;
          done = true;
        } else if (on_row) {
          s.click_sound();  // the separator cannot be chosen
        }
      }
      continue;
    }
    const Key key = *detail::take_key(m.keyboard);
    const std::uint8_t ch = detail::key_character(key);
    switch (key) {
      case Key::Up:
        s.move_bar(step_from(b, b.current, -1));
        break;
      case Key::Down:
        s.move_bar(step_from(b, b.current, 1));
        break;
      // Every entry is visible, so a page up or down goes to the first or the last.
      case Key::Home:
      case Key::PageUp:
        s.move_bar(first_selectable(b));
        break;
      case Key::End:
      case Key::PageDown:
        s.move_bar(last_selectable(b));
        break;
      case Key::Enter:
        state = kMenuChosen;
        done = true;
        break;
      default:
        if (ch != 0 && std::isalnum(ch) != 0) {
          if (const int to = by_letter(b, ch); to != 0) s.move_bar(to);
        } else {
          state = kMenuKey;
          result = detail::key_code(key);
          done = true;
        }
    }
  }
  current = static_cast<std::int16_t>(b.current);
  return result;
}

int Toolkit::close_light_bar() {
  State& s = *state_;
  if (!s.bar.open) return kErrorNotOpen;
  s.raster.restore(s.bar.saved_area, s.bar.saved);
  s.raster.touch();
  s.bar = detail::LightBar{};
  return 0;
}

}  // namespace tk
