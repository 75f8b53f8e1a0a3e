// Display, character sets, icons, frame styles, windows, mouse and sound.

#include "toolkit/toolkit.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "toolkit/fonts/standard_8x14.hpp"
#include "toolkit/fonts/standard_8x8.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/state.hpp"

namespace tk {

using detail::Glyphs;
using detail::kScreenRect;
using detail::PixelRect;

namespace {

// Frame styles every toolkit has: single line, double line, the two mixtures of them, solid
// and shaded blocks, and half blocks.
constexpr std::array<std::pair<int, FrameStyle>, 9> kBuiltInStyles{{
    {1, {218, 191, 196, 192, 217, 196, 179, 179, 180, 195}},
    {2, {201, 187, 205, 200, 188, 205, 186, 186, 181, 198}},
    {3, {213, 184, 205, 212, 190, 205, 179, 179, 181, 198}},
    {4, {214, 183, 196, 211, 189, 196, 186, 186, 182, 199}},
    {5, {219, 219, 219, 219, 219, 219, 219, 219, 219, 219}},
    {6, {176, 176, 176, 176, 176, 176, 176, 176, 176, 176}},
    {7, {177, 177, 177, 177, 177, 177, 177, 177, 177, 177}},
    {8, {178, 178, 178, 178, 178, 178, 178, 178, 178, 178}},
    {9, {220, 220, 220, 223, 223, 223, 221, 222, 221, 222}},
}};

constexpr int kExplodeSteps = 5;  // four growing frames, then the window itself

// Built from single bytes, low byte first, so neither alignment nor host byte order matters: 0x34,
// 0x12 gives 0x1234.
std::uint16_t word_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The record of a window opened at the corners `c` in the cells of `g`.
detail::Window laid_out(Rect c, std::uint8_t frame, std::uint8_t attribute, const Glyphs& g) {
  detail::Window w;
  w.assigned = w.open = true;
  w.corners = c;
  w.frame = frame;
  w.attribute = w.text_attribute = attribute;
  // The window keeps its own copy of the set it opened with, because its frame and title row lie
  // in cells of that height even after another set is selected.
  w.glyphs = g;
  // Corners count from 1 and are inclusive, pixels count from 0 with an exclusive end, so only
  // left and top lose one: left 1 and right 80 give x 0 to 640.
  w.outer = {(c.left - 1) * 8, (c.top - 1) * g.height, c.right * 8, c.bottom * g.height};
  const int in = w.inset();
  w.interior = {w.outer.x0 + in * 8, w.outer.y0 + in * g.height, w.outer.x1 - in * 8,
                w.outer.y1 - in * g.height};
  return w;
}

// The exploding opening: the frame, blank inside, grows from the centre, one tick between the
// steps, up to the window's own size, which is left for the caller to draw. No step is smaller
// than `least` cells across.
void explode(detail::Painter& painter, pc::Machine& machine, const detail::Window& w,
             const FrameStyle* style, int least) {
  const Glyphs& g = w.glyphs;
  const int columns = w.corners.right - w.corners.left + 1;
  const int rows = w.corners.bottom - w.corners.top + 1;
  for (int step = 1; step < kExplodeSteps; ++step) {
    // 40 columns give 8, 16, 24 and 32 cells. For 4 columns the first step would be 0, which
    // `least` raises so that the frame keeps its corners.
    const int sc = std::max(least, columns * step / kExplodeSteps);
    const int sr = std::max(least, rows * step / kExplodeSteps);
    // The offset is halved in whole cells before the scaling, so each step stays on the cell grid:
    // 8 of 40 columns start 16 cells in.
    painter.draw_frame(g, w.outer.x0 + (columns - sc) / 2 * 8,
                       w.outer.y0 + (rows - sr) / 2 * g.height, sc, sr, style, w.attribute, true,
                       kScreenRect);
    // Must come before the wait, or the step would be announced only after its tick had passed.
    painter.raster().touch();
    machine.wait_ticks(1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and display.

Toolkit::Toolkit(pc::Machine& machine)
    : machine_(machine), state_(std::make_unique<State>(machine)) {
  // Set 0 is filled here and register_charset() refuses that number, so the initial current set
  // always has a height and grid_rows() never divides by 0.
  state_->charsets[kBuiltInSet] = {fonts::kStandard8x8.data(), 8};
  for (const auto& [n, pieces] : kBuiltInStyles) state_->painter.define_style(n, pieces);
  machine_.screen_reader.add_glyphs(8, fonts::kStandard8x8);
  // These glyphs go to the screen reader only; no slot in charsets is filled with them, so drawing
  // in 8 x 14 needs a registered set.
  machine_.screen_reader.add_glyphs(14, fonts::kStandard8x14);
}

// Defined here, where State is a complete type, as unique_ptr needs in order to delete it.
Toolkit::~Toolkit() = default;

// Call this before the first mode change, since a later call overwrites the record. Without it,
// restore_video() uses State's defaults: text mode and cursor shape 0x0607.
void Toolkit::initialise() {
  state_->recorded_mode = machine_.display.mode();
  state_->recorded_cursor_shape = machine_.display.cursor_shape();
}

pc::AdapterType Toolkit::adapter_type() {
  return machine_.adapter_type();
}

// The toolkit's own windows, sets and styles stay as they are across a mode change.
int Toolkit::set_video_mode(int mode) {
  if (mode < 0 || mode > 0x13) return kErrorArgument;
  machine_.set_video_mode(mode);
  return 0;
}

void Toolkit::restore_video() {
  state_->form.end();
  machine_.set_video_mode(state_->recorded_mode);
  // Set after the mode, so that whatever a mode change does to the cursor cannot outlast this
  // call.
  machine_.display.set_cursor_shape(state_->recorded_cursor_shape);
}

// ---------------------------------------------------------------------------------------------
// Character sets.

int Toolkit::register_charset(int number, int height, int width, const std::uint8_t* glyphs) {
  // Slot 0 stays reserved for the built-in set. The table of 256 * height bytes must stay in place
  // as long as the set is registered or a window opened with it is in use, because both hold only
  // the pointer.
  if (number < 1 || number >= kMaxSets || height < 1 || height > 24 || width != 8 ||
      glyphs == nullptr)
    return kErrorArgument;
  Glyphs& set = state_->charsets[number];
  // Compared before the slot is overwritten: the same table registered again under its number is
  // not handed to the screen reader a second time.
  const bool known = set.rows == glyphs && set.height == height;
  set = {glyphs, height};
  if (!known && (height == 8 || height == 14))
    machine_.screen_reader.add_glyphs(height, {glyphs, static_cast<std::size_t>(256 * height)});
  return 0;
}

// A refused number leaves the current set as it was. A new set changes the grid for later calls,
// but not the pixel area of windows already open.
int Toolkit::select_charset(int number) {
  if (number < 0 || number >= kMaxSets) return kErrorArgument;
  if (state_->charsets[number].rows == nullptr) return kErrorUndefined;
  current_set_ = number;
  return 0;
}

int Toolkit::cell_height() const {
  return state_->charsets[current_set_].height;
}

// Rounded down: 350 / 8 gives 43 rows and leaves 6 pixel rows below the grid.
int Toolkit::grid_rows() const {
  return pc::kScreenHeight / cell_height();
}

// ---------------------------------------------------------------------------------------------
// Icons.

int Toolkit::register_icon_set(int set, const std::uint8_t* library, std::size_t size) {
  // The records are checked one by one into a local list, which replaces the set only at the end,
  // so a bad library leaves the earlier icons in force.
  if (set < 1 || set > kMaxIconSets) return kErrorArgument;
  if (library == nullptr || size < 6 || library[0] != 'I' || library[1] != 'L')
    return kErrorBadData;
  const int count = word_at(library + 4);
  if (count < 1) return kErrorBadData;
  std::vector<detail::Icon> icons;
  std::size_t record = 6;
  for (int i = 0; i < count; ++i) {
    // A record: its length, 0, a 16-byte name, width, height, three words not used in drawing,
    // the offset of the picture from the record, 8 bytes of 0, then the picture.
    if (record + 40 > size) return kErrorBadData;
    const std::uint8_t* r = library + record;
    const std::size_t length = word_at(r);
    const int width = word_at(r + 20);
    const int height = word_at(r + 22);
    const std::size_t picture = word_at(r + 30);
    if (width < 1 || width > 800 || height < 1 || height > 600) return kErrorBadData;
    // Each row holds 4 plane bytes for every 8 pixels begun: an icon 20 wide and 10 high takes 10
    // * 3 * 4 = 120 bytes.
    const std::size_t bytes = static_cast<std::size_t>(height) * ((width + 7) / 8) * 4;
    // The picture must lie behind the 40-byte head and inside its own record, and the record
    // inside the library; draw_icon() relies on this and reads without further tests. A length of
    // at least 40 also makes the loop move forward.
    if (length < 40 || record + length > size || picture < 40 || picture + bytes > length)
      return kErrorBadData;
    icons.push_back({width, height, r + picture});
    record += length;
  }
  state_->icon_sets[set] = std::move(icons);
  return 0;
}

int Toolkit::draw_icon(int window, Pixel at, int set, int icon) {
  const int x = at.x;
  const int y = at.y;
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  if (set < 1 || set > kMaxIconSets) return kErrorArgument;
  const auto& icons = state_->icon_sets[set];
  // Icons count from 1. A set never registered is an empty list, so every number in it ends here.
  if (icon < 1 || icon > static_cast<int>(icons.size())) return kErrorUndefined;
  const detail::Icon& ic = icons[icon - 1];
  // The second % keeps the remainder in 0 to 7 for negative x as well: 13 becomes 8, and -3
  // becomes -8, where a single % would give 0.
  const int px = w->interior.x0 + x - (((x % 8) + 8) % 8);  // lowered to a multiple of 8
  const int py = w->interior.y0 + y;
  // Must agree with the size worked out in register_icon_set(); a width of 20 gives 12 bytes.
  const int row_bytes = (ic.width + 7) / 8 * 4;
  for (int r = 0; r < ic.height; ++r)
    state_->painter.raster().planar_row(px, py + r, ic.picture + r * row_bytes, ic.width,
                                        w->interior);
  state_->painter.raster().touch();
  return 0;
}

// Style 0 is refused because it stands for no frame. The built-in styles may be replaced; an open
// window keeps only its frame byte, so its next set_title() draws the top edge with the new
// pieces.
int Toolkit::define_frame_style(int style, const FrameStyle& pieces) {
  if (style < 1 || style >= kMaxFrameStyles) return kErrorArgument;
  state_->painter.define_style(style, pieces);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Windows.

int Toolkit::open_window(int& handle, Rect c, std::uint8_t frame, std::uint8_t attribute,
                         std::string_view title) {
  State& s = *state_;
  // Every test comes before the first change, so a refused call leaves the handle, the form and
  // the window's record untouched.
  if (handle < 0 || handle > detail::kMaxWindows) return kErrorArgument;
  bool defined = true;
  const FrameStyle* st = s.painter.style(frame, defined);
  if (!defined) return kErrorUndefined;
  const int least = st != nullptr ? 2 : 1;  // a frame needs room for its corners
  // Measured in the grid of the current set: bottom may reach 25 with cells 14 high and 43 with
  // cells 8 high.
  if (c.left < 1 || c.top < 1 || c.right > pc::kScreenWidth / 8 || c.bottom > grid_rows() ||
      c.right - c.left + 1 < least || c.bottom - c.top + 1 < least)
    return kErrorDoesNotFit;
  const int h = handle != 0 ? handle : s.windows.unassigned();
  if (h == 0) return kErrorArgument;  // every handle is taken
  // The record is about to be replaced, and a form still running in this window would be left with
  // positions from the old layout.
  if (s.form.window() == h) s.form.end();

  detail::Window& w = s.windows[h];
  w = laid_out(c, frame, attribute, s.charsets[current_set_]);
  handle = h;

  const Glyphs& g = w.glyphs;
  const int columns = c.right - c.left + 1;
  const int rows = c.bottom - c.top + 1;
  if ((frame & kExploding) != 0) explode(s.painter, machine_, w, st, least);
  // The full frame also covers the last exploding step. The title has to follow it, since it
  // overwrites part of the top edge.
  s.painter.draw_frame(g, w.outer.x0, w.outer.y0, columns, rows, st, attribute, true, kScreenRect);
  s.painter.draw_shadow(w.outer.x0, w.outer.y0, columns, rows, g.height, frame, kScreenRect);
  // The place of the title is kept so that set_title() can later wipe just those cells in a window
  // without a frame.
  std::tie(w.title_start, w.title_cells) = s.painter.draw_title(
      g, w.outer.x0, w.outer.y0, columns, st, title, 0, attribute, kScreenRect);
  s.painter.raster().touch();
  return h;
}

// Frame byte 0 means no border, shadow or explosion, so the interior is the whole rectangle.
int Toolkit::open_plain_window(int& handle, Rect corners, std::uint8_t attribute) {
  return open_window(handle, corners, 0, attribute, {});
}

int Toolkit::clear_window(int window) {
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  return clear_window(window, w->attribute);
}

// Only the background nibble shows, and the frame is left alone. The given attribute is not
// stored: scrolling and the other clear_window() go on using the window's own.
int Toolkit::clear_window(int window, std::uint8_t attribute) {
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  state_->painter.raster().fill(w->interior, attribute >> 4);
  state_->painter.raster().touch();
  return 0;
}

int Toolkit::scroll_window(int window, int lines, int direction) {
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  if (lines < 0 || (direction != 0 && direction != 1)) return kErrorArgument;
  // A line is a cell of the current set, which may differ in height from the one the window opened
  // with.
  const long shift = static_cast<long>(lines) * cell_height();
  // Limited to the screen height before narrowing to int. Nothing is lost, because scroll() just
  // clears the interior for any shift of its height or more.
  const int dy = static_cast<int>(std::min<long>(shift, pc::kScreenHeight));
  state_->painter.raster().scroll(w->interior, direction == 0 ? -dy : dy, w->attribute >> 4);
  state_->painter.raster().touch();
  return 0;
}

// Used by the write_text() that takes no attribute; clearing and scrolling keep to w->attribute.
int Toolkit::set_text_colour(int window, std::uint8_t attribute) {
  detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  w->text_attribute = attribute;
  return 0;
}

int Toolkit::write_text(int window, Cell at, std::string_view text, std::uint8_t attribute) {
  const int column = at.column, row = at.row;
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  if (column < 0 || row < 0) return kErrorArgument;
  const Glyphs g = state_->charsets[current_set_];
  const int width = w->interior_columns();
  // A framed window two cells wide has no interior; leaving here also keeps the divisions below
  // from dividing by 0.
  if (width <= 0) return 0;
  const int x0 = w->origin_x();
  const int y0 = w->origin_y(g.height);
  // A column beyond the edge carries into later rows: with width 20, row 1 and column 45 start at
  // row 3, column 5.
  long r = row + column / width;
  int c = column % width;
  // Every byte is drawn as a glyph, line breaks included; only the right edge starts a new row.
  for (const char ch : text) {
    const long y = y0 + r * g.height;
    if (y >= w->interior.y1) break;  // clipped at the bottom
    state_->painter.raster().glyph(x0 + c * 8, static_cast<int>(y), g,
                                   static_cast<std::uint8_t>(ch), attribute, w->interior);
    if (++c == width) {
      c = 0;
      ++r;
    }
  }
  state_->painter.raster().touch();
  return 0;
}

int Toolkit::write_text(int window, Cell at, std::string_view text) {
  const detail::Window* w = state_->windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  return write_text(window, at, text, w->text_attribute);
}

int Toolkit::set_title(int window, std::string_view title, int position, std::uint8_t attribute) {
  State& s = *state_;
  detail::Window* w = s.windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  if (position < 0 || position > 2) return kErrorArgument;
  bool defined = true;
  // `defined` needs no test here: open_window() refuses an empty style, and a style once defined
  // is never emptied.
  const FrameStyle* st = s.painter.style(w->frame, defined);
  // The top edge lies in the cells of the set the window opened with; draw with the current set
  // when it has cells of that height.
  const Glyphs current = s.charsets[current_set_];
  const Glyphs g = current.height == w->glyphs.height ? current : w->glyphs;
  const int columns = w->corners.right - w->corners.left + 1;
  const int x = w->outer.x0;
  const int y = w->outer.y0;
  // The old title goes first. With a frame, the whole edge between the corners is redrawn; without
  // one, only the cells the title took are blanked, so other text in that row survives.
  if (st != nullptr) {
    s.painter.raster().repeat(x + 8, y, g, (*st)[2], columns - 2, w->attribute, kScreenRect);
  } else if (w->title_cells > 0) {
    s.painter.raster().fill(
        {x + w->title_start * 8, y, x + (w->title_start + w->title_cells) * 8, y + g.height},
        w->attribute >> 4);
  }
  // An empty title returns {0, 0}, so the next call on a frameless window finds nothing to wipe.
  std::tie(w->title_start, w->title_cells) =
      s.painter.draw_title(g, x, y, columns, st, title, position, attribute, kScreenRect);
  s.painter.raster().touch();
  return 0;
}

int Toolkit::draw_box(int window, Rect o, std::uint8_t frame, std::uint8_t attribute) {
  State& s = *state_;
  const detail::Window* w = s.windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  bool defined = true;
  const FrameStyle* st = s.painter.style(frame, defined);
  if (!defined) return kErrorUndefined;
  // A box is nothing but its frame, so style 0 is refused, and it needs two cells each way for its
  // corners. Right and bottom are not compared with the interior; clipping cuts off what sticks
  // out.
  if (st == nullptr || o.left < 0 || o.top < 0 || o.right - o.left < 1 || o.bottom - o.top < 1)
    return kErrorArgument;
  const Glyphs g = s.charsets[current_set_];
  const int x = w->origin_x() + o.left * 8;
  const int y = w->origin_y(g.height) + o.top * g.height;
  // Offsets are inclusive: left 2 and right 11 make 10 columns, starting 16 pixels in.
  const int columns = o.right - o.left + 1;
  const int rows = o.bottom - o.top + 1;
  s.painter.draw_frame(g, x, y, columns, rows, st, attribute, false, w->interior);
  s.painter.draw_shadow(x, y, columns, rows, g.height, frame, w->interior);
  s.painter.raster().touch();
  return 0;
}

int Toolkit::close_window(int window) {
  State& s = *state_;
  if (s.windows.find_open(window) == nullptr) return 0;  // not open: nothing to do
  // A form must not outlive its window, so it ends while the window still counts as open.
  if (s.form.window() == window) s.form.end();
  // Only this flag changes. The slot stays assigned, so the caller still holds the handle and can
  // open it again.
  s.windows[window].open = false;
  return 0;
}

bool Toolkit::window_open(int window) const {
  return state_->windows.find_open(window) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mouse and sound.

bool Toolkit::mouse_reset() {
  return machine_.mouse.reset();
}

void Toolkit::show_pointer() {
  machine_.mouse.show_pointer();
}

// Results of 0 or more pass through unchanged, so the handle from open_window() can be used
// directly. The default file and line are those of the caller.
int must(int result, const char* file, int line) {
  if (result < 0)
    throw LayoutError(std::string("a toolkit call failed (") + std::to_string(result) + ") at " +
                      file + ":" + std::to_string(line));
  return result;
}

void Toolkit::flush_keyboard() {
  // The reading itself discards the input, so the body is empty; the loop ends when a read comes
  // back false.
  while (machine_.direct_console_input()) {
  }
}

void Toolkit::click_sound() {
  detail::click_sound(machine_.speaker);
}

}  // namespace tk
