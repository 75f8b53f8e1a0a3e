// The screen read back as text from the framebuffer alone, with a made-up font in both heights.
#include <gtest/gtest.h>

#include "pc/cp437.hpp"
#include "pc/screen_text.hpp"
#include "test_font.hpp"

namespace {

using pc_test::draw_glyph;
using pc_test::draw_text;

// Every test gets a fresh reader and display, so sets added or pixels drawn in one don't reach the
// next. The two fonts come from different seeds, and the reader picks among glyphs by the height
// it is asked for.
struct ScreenText : ::testing::Test {
  ScreenText() {
    reader.add_glyphs(14, font14);
    reader.add_glyphs(8, font8);
  }
  std::vector<std::uint8_t> font14 = pc_test::random_font(14, 1);
  std::vector<std::uint8_t> font8 = pc_test::random_font(8, 2);
  pc::ScreenReader reader;
  pc::Display d;

  // A code whose glyph sets the top-left pixel, so the reader must try the colours both ways.
  static int corner_code(const std::vector<std::uint8_t>& font, int height) {
    // Codes 0 and 255 are left out as blanks; 32 is blank too and fails the bit test by itself.
    // Index code * height is the glyph's top row, and 0x80 its leftmost pixel.
    for (int code = 1; code < 255; ++code) {
      if (font[static_cast<std::size_t>(code * height)] & 0x80) return code;
    }
    return -1;
  }
};

TEST_F(ScreenText, GlyphsReadBackInAnyTwoColours) {
  for (const int height : {14, 8}) {
    const auto& font = height == 14 ? font14 : font8;
    struct Case {
      int code;
      std::uint8_t fg, bg;
    };
    // Pairs with the colours swapped, such as 15 on 1 and 1 on 15, show that neither the higher
    // number nor the corner pixel's colour can be taken for the foreground.
    const Case cases[] = {
        {'A', 15, 1},
        {'A', 1, 15},
        {0x82, 0, 7},
        {0xC4, 14, 4},
        {0x01, 7, 0},
        {0xFE, 8, 3},
        {corner_code(font, height), 15, 0},
        {corner_code(font, height), 0, 15},
    };
    d.set_mode(pc::kGraphicsMode);
    int column = 0;
    for (const Case& c : cases) draw_glyph(d, font, height, c.code, column++, 3, c.fg, c.bg);
    column = 0;
    for (const Case& c : cases) {
      EXPECT_EQ(reader.cell_code(d, height, column++, 3), c.code)
          << "height " << height << ", code " << c.code << ", colours " << int{c.fg} << "/"
          << int{c.bg};
    }
  }
}

TEST_F(ScreenText, CellsOfOneColourAreBlanks) {
  // A set that has blank and solid glyphs of its own, as the standard sets do.
  std::vector<std::uint8_t> font = font8;
  std::fill_n(font.begin() + 219 * 8, 8, 0xFF);
  pc::ScreenReader r;
  r.add_glyphs(8, font);
  d.fill(0, 0, 8, 8, 4);
  draw_glyph(d, font, 8, 0, 1, 0, 15, 1);
  draw_glyph(d, font, 8, 255, 2, 0, 15, 1);
  draw_glyph(d, font, 8, 219, 3, 0, 15, 1);
  // Column 0 is a plain fill, 1 to 3 hold the glyphs 0, 255 and 219, and 4 was never drawn. All
  // read as a space, not as the code drawn, since one colour can't tell blank from solid.
  for (int column = 0; column < 5; ++column) EXPECT_EQ(r.cell_code(d, 8, column, 0), ' ');
}

TEST_F(ScreenText, OtherCellsAreUnknown) {
  draw_glyph(d, font14, 14, 'x', 0, 0, 15, 1);
  d.set_pixel(3, 5, 4);                          // a third colour
  std::vector<std::uint8_t> stranger(14, 0x18);  // two colours, but no glyph of the set
  for (int r = 0; r < 14; ++r) {
    for (int c = 0; c < 8; ++c) d.set_pixel(8 + c, r, (stranger[r] & (0x80 >> c)) ? 2 : 0);
  }
  EXPECT_EQ(reader.cell_code(d, 14, 0, 0), -1);
  EXPECT_EQ(reader.cell_code(d, 14, 1, 0), -1);
  // substr counts bytes: two replacement characters of three bytes each and the blank of the
  // untouched third cell make 7.
  EXPECT_EQ(reader.lines(d, 14)[0].substr(0, 7), "\uFFFD\uFFFD ");
}

TEST_F(ScreenText, WholeScreenInBothGridsWithoutTheCursor) {
  draw_text(d, font14, 14, "Hello", 10, 2, 15, 1);
  draw_glyph(d, font14, 14, 0x82, 15, 2, 15, 1);
  draw_text(d, font8, 8, "Tiny", 0, 42, 14, 0);
  // This cursor covers the whole cell of the H (80 / 8 = column 10, 28 / 14 = row 2), so the H
  // reads back only if the reader takes the framebuffer and not the composed picture.
  d.set_cursor({.visible = true, .x = 80, .y = 28, .width = 8, .first_row = 0, .last_row = 13});

  const std::string text = reader.read(d);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every line ends with a line feed";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Two headings, 350 / 14 = 25 rows and 350 / 8 = 43 whole rows; the last 6 pixel lines belong to
  // no 8 x 8 row.
  ASSERT_EQ(lines.size(), 1u + 25 + 1 + 43);
  EXPECT_EQ(lines[0], "[8x14]");
  EXPECT_EQ(lines[26], "[8x8]");
  // Cells are counted after decoding, as é and the replacement character take more than one byte
  // in UTF-8.
  for (std::size_t i : {1u, 25u, 27u, 69u}) EXPECT_EQ(pc::decode_utf8(lines[i]).size(), 80u);
  EXPECT_EQ(lines[1 + 2], std::string(10, ' ') + "Helloé" + std::string(64, ' '));
  EXPECT_EQ(lines[27 + 42].substr(0, 5), "Tiny ");
  // The 8 x 14 text does not make sense as 8 x 8 cells.
  EXPECT_EQ(pc::decode_utf8(lines[27 + 3]).substr(10, 6), std::u32string(6, U'\uFFFD'));
}

TEST_F(ScreenText, EarlierSetsWinASharedShape) {
  std::vector<std::uint8_t> later = pc_test::random_font(8, 3);
  // Code 200 of the later set now has the shape of A in the first, so one shape has two codes and
  // the order of adding decides.
  std::copy_n(font8.begin() + 'A' * 8, 8, later.begin() + 200 * 8);
  reader.add_glyphs(8, later);
  draw_glyph(d, font8, 8, 'A', 0, 0, 15, 0);
  draw_glyph(d, later, 8, 'q', 1, 0, 15, 0);
  EXPECT_EQ(reader.cell_code(d, 8, 0, 0), 'A');
  // This q has the later set's shape, so a second set of the same height adds to the first and
  // doesn't replace it.
  EXPECT_EQ(reader.cell_code(d, 8, 1, 0), 'q');
}

}  // namespace
