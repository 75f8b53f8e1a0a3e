// The light-bar menu: the box, its bar moved by keys and the mouse, and the calls that drive it.

#include "toolkit/light_bar.hpp"

#include <algorithm>
#include <cctype>

#include "toolkit/sound.hpp"
#include "toolkit/state.hpp"

namespace tk {
namespace detail {

bool LightBar::selectable(int i) const {
  return i >= 1 && i < static_cast<int>(box_->entries.size()) && !box_->entries[i].empty();
}

int LightBar::step_from(int from, int step) const {
  const int n = static_cast<int>(box_->entries.size()) - 1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i - 1 + step + n) % n + 1;
    if (selectable(i)) return i;
  }
  return from;
}

int LightBar::first_selectable() const {
  return step_from(static_cast<int>(box_->entries.size()) - 1, 1);
}

int LightBar::last_selectable() const {
  return step_from(1, -1);
}

int LightBar::by_letter(std::uint8_t letter) const {
  const std::vector<std::string>& entries = box_->entries;
  const int n = static_cast<int>(entries.size()) - 1;
  int i = box_->current;
  for (int k = 0; k < n; ++k) {
    i = i % n + 1;
    if (selectable(i) && entries[i].size() >= 3 &&
        std::toupper(static_cast<std::uint8_t>(entries[i][2])) == std::toupper(letter))
      return i;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

std::optional<int> LightBar::measure(const FrameStyle* style, int count,
                                     std::span<const std::string_view> entries) {
  const bool usable = count >= 1 && static_cast<int>(entries.size()) > count && style != nullptr &&
                      std::any_of(entries.begin() + 1, entries.begin() + count + 1,
                                  [](std::string_view e) { return !e.empty(); });
  if (!usable) return std::nullopt;
  int width = 0;
  for (int i = 1; i <= count; ++i) width = std::max(width, static_cast<int>(entries[i].size()));
  // Room for the widest entry and a blank after it, and for the title with its pieces.
  width = std::max(width + 2, static_cast<int>(entries[0].size()) + 4);
  return width + 2;
}

bool LightBar::create(Cell at, Colours colours, int count,
                      std::span<const std::string_view> entries, int current, const Glyphs& glyphs,
                      int grid_rows) {
  bool defined = true;
  const std::optional<int> columns =
      measure(painter_.style(colours.box_style, defined), count, entries);
  const int rows = count + 2;
  if (!columns || at.column < 1 || at.row < 1 || at.column + *columns - 1 > pc::kScreenWidth / 8 ||
      at.row + rows - 1 > grid_rows)
    return false;
  close();

  Box& b = box_.emplace();
  b.glyphs = glyphs;
  const int h = glyphs.height;
  b.x = (at.column - 1) * 8;
  b.y = (at.row - 1) * h;
  b.columns = *columns;
  b.rows = rows;
  b.colours = colours;
  for (int i = 0; i <= count; ++i) b.entries.emplace_back(entries[i]);
  const int extra = (colours.box_style & kShadow) != 0 ? 1 : 0;
  b.saved_area =
      PixelRect{b.x, b.y, b.x + (b.columns + extra) * 8, b.y + (rows + extra) * h}.intersect(
          kScreenRect);
  b.saved = painter_.raster().save(b.saved_area);
  b.current = selectable(current) ? current : first_selectable();
  draw_box();
  return true;
}

void LightBar::draw_box() {
  const Box& b = *box_;
  bool defined = true;
  const FrameStyle* st = painter_.style(b.colours.box_style, defined);
  painter_.draw_frame(b.glyphs, b.x, b.y, b.columns, b.rows, st, b.colours.box, false, kScreenRect);
  painter_.draw_shadow(b.x, b.y, b.columns, b.rows, b.glyphs.height, b.colours.box_style,
                       kScreenRect);
  painter_.draw_title(b.glyphs, b.x, b.y, b.columns, st, b.entries[0], 0, b.colours.box,
                      kScreenRect);
  for (int i = 1; i < static_cast<int>(b.entries.size()); ++i) draw_entry(i, i == b.current);
  painter_.raster().touch();
}

void LightBar::draw_entry(int i, bool lit) {
  const Box& b = *box_;
  const int x = b.x + 8;
  const int y = b.y + i * b.glyphs.height;
  const int width = b.columns - 2;
  if (b.entries[i].empty()) {
    // The separator: a line across the row, in the box's own edge piece.
    bool defined = true;
    const FrameStyle* st = painter_.style(b.colours.box_style, defined);
    painter_.raster().repeat(x, y, b.glyphs, st != nullptr ? (*st)[2] : 196, width, b.colours.entry,
                             kScreenRect);
    return;
  }
  std::string text = b.entries[i].substr(0, static_cast<std::size_t>(width));
  text.resize(static_cast<std::size_t>(width), ' ');
  painter_.raster().text(x, y, b.glyphs, text, lit ? b.colours.bar : b.colours.entry, kScreenRect);
}

void LightBar::move_to(int to) {
  if (to == box_->current || !selectable(to)) return;
  draw_entry(box_->current, false);
  box_->current = to;
  draw_entry(to, true);
  painter_.raster().touch();
}

bool LightBar::close() {
  if (!box_) return false;
  painter_.raster().restore(box_->saved_area, box_->saved);
  painter_.raster().touch();
  box_.reset();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse.

LightBar::Outcome LightBar::poll() {
  pc::Machine& m = machine_;
  if (!m.keyboard.waiting() && !m.mouse.has_event()) m.wait_for_input();
  while (m.mouse.has_event() || m.keyboard.waiting()) {
    // Keys and mouse actions in the order they arrived.
    const std::optional<Outcome> done =
        m.mouse_event_next() ? press(*m.mouse.take_event()) : key(*take_key(m.keyboard));
    if (done) return *done;
  }
  return {};
}

std::optional<LightBar::Outcome> LightBar::press(const pc::MouseEvent& e) {
  if (e.kind != pc::MouseEvent::Kind::Press) return std::nullopt;
  const Box& b = *box_;
  const bool left = e.button == pc::MouseButton::Left;
  const PixelRect box{b.x, b.y, b.x + b.columns * 8, b.y + b.rows * b.glyphs.height};
  if (!box.contains(e.x, e.y)) return Outcome{left ? kMenuLeftOutside : kMenuRightOutside};
  if (!left) return std::nullopt;
  const int entry = (e.y - b.y) / b.glyphs.height;
  const bool on_row =
      entry >= 1 && entry < b.rows - 1 && e.x >= b.x + 8 && e.x < b.x + (b.columns - 1) * 8;
  if (!on_row) return std::nullopt;
  if (!selectable(entry)) {
    click_sound(machine_.speaker);  // the separator cannot be chosen
    return std::nullopt;
  }
  move_to(entry);
  return Outcome{kMenuChosen};
}

std::optional<LightBar::Outcome> LightBar::key(Key key) {
  switch (key) {
    case Key::Up:
      move_to(step_from(box_->current, -1));
      return std::nullopt;
    case Key::Down:
      move_to(step_from(box_->current, 1));
      return std::nullopt;
    // Every entry is visible, so a page up or down goes to the first or the last.
    case Key::Home:
    case Key::PageUp:
      move_to(first_selectable());
      return std::nullopt;
    case Key::End:
    case Key::PageDown:
      move_to(last_selectable());
      return std::nullopt;
    case Key::Enter:
      return Outcome{kMenuChosen};
    default:
      break;
  }
  const std::uint8_t typed = key_character(key);
  if (typed == 0 || std::isalnum(typed) == 0) return Outcome{kMenuKey, key};
  if (const int to = by_letter(typed); to != 0) move_to(to);
  return std::nullopt;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The calls.

std::uint16_t Toolkit::light_bar(Cell at, std::uint8_t box_style, std::uint8_t box_attribute,
                                 std::uint8_t entry_attribute, std::uint8_t bar_attribute,
                                 int count, std::span<const std::string_view> entries,
                                 std::int16_t& current, std::int16_t& state) {
  detail::LightBar& bar = state_->bar;
  if (state == kMenuCreate || !bar.open()) {
    const detail::LightBar::Colours colours{box_style, box_attribute, entry_attribute,
                                            bar_attribute};
    if (!bar.create(at, colours, count, entries, current, state_->charsets[current_set_],
                    grid_rows())) {
      state = kMenuError;
      return 0;
    }
  } else {
    bar.move_to(current);
  }
  const detail::LightBar::Outcome outcome = bar.poll();
  state = outcome.state;
  current = static_cast<std::int16_t>(bar.current());
  return detail::key_code(outcome.key);
}

int Toolkit::close_light_bar() {
  return state_->bar.close() ? 0 : kErrorNotOpen;
}

}  // namespace tk
