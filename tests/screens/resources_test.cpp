// The program's display resources as start-up registers them: the three character sets and the
// icon drawn through the toolkit, frame style 10 with and without a title, and a specimen sheet
// of all of it for the eye.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "app/program.hpp"
#include "pc/cp437.hpp"
#include "screens/charsets/character_sets.hpp"
#include "screens/colours.hpp"
#include "screens/resources.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

// A program built for the test and started up: the toolkit holds whatever start-up registered.
struct Started {
  Started() : program(session.program()) { program.start_up(); }
  pc::Shot shot() const { return shot_of(machine); }
  tk::Toolkit& toolkit() { return program.toolkit; }

  Session session;
  pc::Machine& machine = session.machine;
  Program& program;
};

// Whether the 8 x 14 cell with its top-left pixel at (x, y) shows exactly these rows.
bool shows(const pc::Shot& shot, int x, int y, const GlyphRows& rows, std::uint8_t attribute) {
  for (int r = 0; r < kGlyphHeight; ++r)
    for (int b = 0; b < 8; ++b) {
      const bool set = (rows[static_cast<std::size_t>(r)] >> (7 - b)) & 1;
      const std::uint8_t colour = set ? attribute & 0x0F : attribute >> 4;
      if (pixel(shot, x + b, y + r) != colour) return false;
    }
  return true;
}

GlyphRows piece(std::uint8_t code) {
  return kFramePieces[static_cast<std::size_t>(code - kFirstFramePiece)];
}

TEST(Resources, StartUpRegistersTheThreeSetsAndTheIcon) {
  Started s;
  tk::Toolkit& tk = s.toolkit();
  const std::array<const CharacterSet*, 3> sets = {&PlainCharacterSet, &ItalicCharacterSet,
                                                   &BoldCharacterSet};
  // The telling 'A' of each set.
  const std::array<GlyphRows, 3> telling_a = {{
      {0x00, 0x18, 0x24, 0x42, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x00, 0x00},
      {0x00, 0x00, 0x04, 0x0E, 0x1B, 0x63, 0x63, 0x7F, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00},
      {0x00, 0x00, 0x18, 0x3C, 0x6E, 0xC7, 0x87, 0xFF, 0x87, 0x87, 0x87, 0x00, 0x00, 0x00},
  }};
  int window = 0;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(tk.select_charset(n), 0) << "set " << n;
    EXPECT_EQ(tk.grid_rows(), 25);
    ASSERT_GE(tk.open_window(window, {1, 1, 80, 25}, frame::None, 0x1F, ""), 0);
    tk::must(tk.clear_window(window));
    // Every code of the set, 64 to a row, in the set's own glyphs.
    for (int code = 0; code < 256; ++code)
      tk::must(tk.write_text(window, {code % 64, code / 64},
                             std::string(1, static_cast<char>(code)), 0x1F));
    const pc::Shot shot = s.shot();
    for (int code = 0; code < 256; ++code)
      EXPECT_TRUE(
          shows(shot, (code % 64) * 8, (code / 64) * 14,
                glyph_rows(*sets[static_cast<std::size_t>(n - 1)], static_cast<std::uint8_t>(code)),
                0x1F))
          << "set " << n << ", code " << code;
    EXPECT_TRUE(
        shows(shot, 'A' % 64 * 8, 'A' / 64 * 14, telling_a[static_cast<std::size_t>(n - 1)], 0x1F))
        << "set " << n;
    tk.close_window(window);
  }
  tk::must(tk.select_charset(PlainSet));
  ASSERT_GE(tk.open_window(window, {1, 1, 80, 25}, frame::None, 0x00, ""), 0);
  // x is lowered to a whole 8-pixel column.
  EXPECT_EQ(tk.draw_icon(window, {103, 50}, IconSet, ProgramIcon), 0);
  EXPECT_TRUE(icon_at(s.shot(), 96, 50));
}

TEST(Resources, FrameStyle10WithAndWithoutTitle) {
  Started s;
  tk::Toolkit& tk = s.toolkit();
  tk::must(tk.select_charset(PlainSet));
  define_frame_style_10(tk);
  int backdrop = 0, titled = 0, plain = 0;
  tk::must(tk.open_window(backdrop, {1, 1, 80, 25}, frame::None, 0x00, ""));
  tk::must(tk.clear_window(backdrop));
  ASSERT_GE(tk.open_window(titled, {5, 4, 36, 12}, frame::Ribbed, colour::Panel, "TITLE"), 0);
  ASSERT_GE(tk.open_window(plain, {45, 4, 76, 12}, frame::Ribbed, colour::WorkFrame, ""), 0);
  const pc::Shot shot = s.shot();
  const auto at = [](int column, int row) { return std::pair{(column - 1) * 8, (row - 1) * 14}; };
  const auto expect_piece = [&](int column, int row, std::uint8_t code, std::uint8_t attribute) {
    const auto [x, y] = at(column, row);
    EXPECT_TRUE(shows(shot, x, y, piece(code), attribute))
        << "cell (" << column << ", " << row << ") should be " << int{code};
  };

  // Without a title: the corners close the band outwards, the top edge is one unbroken band.
  expect_piece(45, 4, 225, colour::WorkFrame);
  expect_piece(76, 4, 226, colour::WorkFrame);
  for (int column = 46; column <= 75; ++column) expect_piece(column, 4, 224, colour::WorkFrame);
  for (int row = 5; row <= 11; ++row) {
    expect_piece(45, row, 227, colour::WorkFrame);
    expect_piece(76, row, 228, colour::WorkFrame);
  }
  expect_piece(45, 12, 225, colour::WorkFrame);
  expect_piece(76, 12, 226, colour::WorkFrame);
  for (int column = 46; column <= 75; ++column) expect_piece(column, 12, 224, colour::WorkFrame);

  // With a title: " TITLE " in a gap of the band, closed by a stroke on each side.
  const std::string top = cells(shot, k8x14, 5, 4, 32);
  const std::size_t title = pc::decode_utf8(top).find(U" TITLE ");
  ASSERT_NE(title, std::u32string::npos) << top;
  const int first = 5 + static_cast<int>(title);  // the blank before the title
  expect_piece(5, 4, 225, colour::Panel);
  expect_piece(36, 4, 226, colour::Panel);
  for (int column = 6; column < first - 1; ++column) expect_piece(column, 4, 224, colour::Panel);
  expect_piece(first - 1, 4, 233, colour::Panel);
  expect_piece(first + 7, 4, 232, colour::Panel);
  for (int column = first + 8; column <= 35; ++column) expect_piece(column, 4, 224, colour::Panel);
  EXPECT_TRUE(matches_golden(shot, "screens/frame10_windows"));
}

// All 256 codes of each set with a line of text in it, in a frame of style 10, and the icon
// drawn by the toolkit beside a three-times enlargement of the same picture.
TEST(Resources, SpecimenSheet) {
  Started s;
  tk::Toolkit& tk = s.toolkit();
  tk::must(tk.select_charset(PlainSet));
  define_frame_style_10(tk);
  int sheet = 0;
  ASSERT_GE(
      tk.open_window(sheet, {1, 1, 80, 25}, frame::Ribbed, colour::Panel, "CHARACTER SETS 1 2 3"),
      0);
  tk::must(tk.clear_window(sheet));
  const std::array<const char*, 3> names = {"Set 1: plain", "Set 2: italic", "Set 3: bold"};
  for (int n = 1; n <= 3; ++n) {
    tk::must(tk.select_charset(n));
    const int top = (n - 1) * 7 + 1;
    tk::must(tk.write_text(sheet, {1, top}, names[static_cast<std::size_t>(n - 1)], colour::Panel));
    for (int code = 0; code < 256; ++code)
      tk::must(tk.write_text(sheet, {1 + code % 64, top + 1 + code / 64},
                             std::string(1, static_cast<char>(code)), colour::DialogButton));
    tk::must(tk.write_text(sheet, {1, top + 5},
                           "The quick brown fox jumps over the lazy dog 0123456789",
                           colour::DialogButton));
  }
  tk::must(tk.select_charset(PlainSet));
  // The icon at its own size, and enlarged so that every pixel can be judged.
  tk::must(tk.draw_icon(sheet, {560 - 8, 250 - 14}, IconSet, ProgramIcon));
  const IconPicture picture = icon_picture();
  constexpr int kScale = 3, kLeft = 532, kTop = 42;
  for (int y = 0; y < 32 * kScale; ++y)
    for (int x = 0; x < 32 * kScale; ++x)
      s.machine.display.set_pixel(
          kLeft + x, kTop + y,
          picture[static_cast<std::size_t>(y / kScale)][static_cast<std::size_t>(x / kScale)]);
  const pc::Shot shot = s.shot();
  EXPECT_TRUE(icon_at(shot, 560, 250));
  EXPECT_TRUE(matches_golden(shot, "screens/character_sets_sheet"));
}

}  // namespace
}  // namespace ks::testing
