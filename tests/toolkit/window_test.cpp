// Windows, frames, titles, shadows, text, boxes, scrolling, icons and the cell grids.
#include <gtest/gtest.h>

#include <optional>

#include "rig.hpp"
#include "toolkit/fonts/standard_8x8.hpp"
#include "work_screen.hpp"

namespace {

using tktest::kSet14;
using tktest::Rig;

// Repeats the formula of Rig::stripes(), so a test can tell what colour a pixel had before
// anything was drawn over it. The two must change together.
int stripe(int x, int y) {
  return ((x + y) / 6) % 16;
}

// Window corners are cells counted from 1 with both ends included, while row() and substr() count
// from 0. Corners {10, 5, 50, 15} are therefore 41 columns starting at index 9, in rows 4 to 14.
TEST(Window, StyleTwoWithTitleDarkensWhatLiesUnderItsShadow) {
  Rig rig;
  rig.stripes();
  tk::must(rig.kit.select_charset(kSet14));
  int handle = 0;
  // Opening returns the new handle as well as storing it; errors come back as negative numbers.
  ASSERT_EQ(rig.kit.open_window(handle, {10, 5, 50, 15}, 0x32, 0x1E, "TITLE"), 1);
  EXPECT_EQ(handle, 1);

  // Frame, centred title between its pieces, blank interior.
  EXPECT_EQ(rig.row(14, 4).substr(9, 41),
            tktest::join({"\xC9", std::string(15, '\xCD'), "\xB5 TITLE \xC6",
                          std::string(15, '\xCD'), "\xBB"}));
  EXPECT_EQ(rig.row(14, 5).substr(9, 41), tktest::join({"\xBA", std::string(39, ' '), "\xBA"}));
  EXPECT_EQ(rig.row(14, 14).substr(9, 41), tktest::join({"\xC8", std::string(39, '\xCD'), "\xBC"}));

  // The shadow: column 51 from row 6 to 16 and row 16 from column 11 to 51. Every pixel that
  // was coloured is dark grey now, black stayed black; the corner cell at (10, 16) is untouched.
  const auto& d = rig.machine.display;
  // The stripes include black, so both outcomes of a transparent shadow occur: colour 0 stays 0
  // and the other 15 colours become 8.
  const auto darkened = [&](int x, int y) { return d.pixel(x, y) == (stripe(x, y) ? 8 : 0); };
  // Cell n, counted from 1, covers pixels (n - 1) * size to n * size - 1, so column 51 is x 400 to
  // 407. ASSERT stops at the first wrong pixel instead of reporting every one.
  for (int y = 5 * 14; y < 16 * 14; ++y)
    for (int x = 50 * 8; x < 51 * 8; ++x) ASSERT_TRUE(darkened(x, y)) << x << "," << y;
  for (int y = 15 * 14; y < 16 * 14; ++y)
    for (int x = 10 * 8; x < 50 * 8; ++x) ASSERT_TRUE(darkened(x, y)) << x << "," << y;
  for (int y = 15 * 14; y < 16 * 14; ++y)
    for (int x = 9 * 8; x < 10 * 8; ++x) ASSERT_EQ(d.pixel(x, y), stripe(x, y));
  tktest::expect_golden(d, "window_style2_shadow");
}

TEST(Window, OpaqueShadowIsBlack) {
  Rig rig;
  rig.stripes();
  tk::must(rig.kit.select_charset(kSet14));
  int handle = 0;
  tk::must(rig.kit.open_window(handle, {2, 2, 10, 5}, 0x12, 0x1E, ""));
  // The window ends at column 10, so x = 83 lies in the shadow column, 11. At y = 28 the stripe
  // there was (83 + 28) / 6 % 16 = 2, so a black pixel shows that the shadow was painted.
  for (int y = 2 * 14; y < 6 * 14; ++y) EXPECT_EQ(rig.machine.display.pixel(10 * 8 + 3, y), 0);
}

// The screen is 350 pixels high: the 14-high set gives 25 rows, the 8-high built-in set 43. The
// same corners can therefore be refused in one set and accepted in the other, as {10, 20, 40, 26}
// is here.
TEST(Window, RefusedUnlessItFitsTheGridOfTheCurrentSet) {
  // The result is an error code or the handle. Each case runs on a new rig, so every window that
  // opens gets handle 1.
  struct Case {
    int set;
    tk::Rect corners;
    std::uint8_t frame;
    int result;
  };
  const Case cases[] = {
      {kSet14, {1, 1, 80, 25}, 0x0A, tk::kErrorUndefined},  // style 10 not defined yet
      {kSet14, {1, 1, 80, 25}, 0x02, 1},
      {kSet14, {10, 20, 40, 26}, 0x32, tk::kErrorDoesNotFit},  // past row 25
      {kSet14, {0, 1, 10, 5}, 0x02, tk::kErrorDoesNotFit},
      {kSet14, {70, 1, 81, 5}, 0x02, tk::kErrorDoesNotFit},
      {kSet14, {10, 5, 9, 8}, 0x00, tk::kErrorDoesNotFit},
      {kSet14, {10, 5, 10, 8}, 0x02, tk::kErrorDoesNotFit},  // no room for the corners
      {kSet14, {10, 5, 10, 5}, 0x00, 1},
      {tk::kBuiltInSet, {10, 20, 40, 26}, 0x32, 1},
      {tk::kBuiltInSet, {4, 12, 60, 40}, 0xB2, 1},
      {tk::kBuiltInSet, {1, 1, 80, 44}, 0x02, tk::kErrorDoesNotFit},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.stripes();
    tk::must(rig.kit.select_charset(c.set));
    // Plain auto makes a copy; a reference would follow the display, and the comparison below
    // could never fail.
    const auto before = rig.machine.display.pixels();
    int handle = 0;
    const int result = rig.kit.open_window(handle, c.corners, c.frame, 0x1E, "X");
    SCOPED_TRACE(testing::Message()
                 << "set " << c.set << " corners " << c.corners.left << "," << c.corners.top << "-"
                 << c.corners.right << "," << c.corners.bottom);
    EXPECT_EQ(result, c.result);
    // A refusal must leave no trace: the caller's handle keeps its 0, number 1 is not open and no
    // pixel has changed.
    if (result < 0) {
      EXPECT_EQ(handle, 0);
      EXPECT_FALSE(rig.kit.window_open(1));
      EXPECT_TRUE(rig.machine.display.pixels() == before) << "a refused window drew";
    }
  }
}

// Row 26 would end at pixel 26 * 14 = 364 in the tall set, below the screen's 350, but at 26 * 8 =
// 208 in the built-in one.
TEST(Window, PastRow25RefusedInTheTallSetAndDrawnInTheBuiltInSet) {
  Rig rig;
  rig.stripes();
  int refused = 0, drawn = 0;
  tk::must(rig.kit.select_charset(kSet14));
  EXPECT_EQ(rig.kit.open_window(refused, {2, 20, 30, 26}, 0x32, 0x4F, "REFUSED"),
            tk::kErrorDoesNotFit);
  tk::must(rig.kit.select_charset(tk::kBuiltInSet));
  EXPECT_GT(rig.kit.open_window(drawn, {40, 20, 70, 26}, 0x32, 0x1E, "8x8 ROWS 20-26"), 0);
  // Columns 40 and 70 are the frame, which leaves 29 interior columns from index 40.
  EXPECT_EQ(rig.row(8, 22).substr(40, 29), std::string(29, ' '));
  tktest::expect_golden(rig.machine.display, "window_refused_past_row_25");
}

// A back end that keeps a copy of the screen when the k-th wait of one tick ends.
class SnapshotBackend : public pc::HeadlessBackend {
 public:
  // The count is of calls and starts at 1, so 2 means the state after the second wait.
  explicit SnapshotBackend(int at) : pc::HeadlessBackend({}), at_(at) {}
  void wait_ticks(pc::Machine& machine, std::uint32_t n) override {
    pc::HeadlessBackend::wait_ticks(machine, n);
    // Equality makes this happen once, and the display is copied, so later drawing does not alter
    // the snapshot.
    if (++waits_ == at_) snapshot = machine.display;
  }
  std::optional<pc::Display> snapshot;

 private:
  int at_;
  int waits_ = 0;
};

// Builds its own machine because Rig has a fixed back end, and selects no set, so the corners
// count in the built-in 8 x 8 cells.
TEST(Window, ExplodingOpeningGrowsFromTheCentreOneTickApart) {
  SnapshotBackend backend(2);
  pc::Machine machine(backend);
  tk::Toolkit kit(machine);
  tk::must(kit.set_video_mode(pc::kGraphicsMode));
  auto& px = machine.display.pixels();
  for (int i = 0; i < pc::kScreenWidth * pc::kScreenHeight; ++i)
    px[i] = static_cast<std::uint8_t>(stripe(i % pc::kScreenWidth, i / pc::kScreenWidth));

  int handle = 0;
  tk::must(kit.open_window(handle, {4, 12, 60, 40}, 0xB2, 0x1E, " WORDS GENERATED "));
  // The clock moves only by the waits of the opening, so four ticks in all means the second wait
  // is the middle of the animation.
  EXPECT_EQ(backend.ticks(), 4u);
  ASSERT_TRUE(backend.snapshot.has_value());
  // Halfway: a smaller frame round the centre, blank inside, no title, no shadow yet.
  const pc::Display& mid = *backend.snapshot;
  // The window spans x 24 to 480 and y 88 to 320; their midpoints are 252 and 204.
  const int cx = (3 + 60) * 4, cy = (11 + 40) * 4;
  EXPECT_EQ(mid.pixel(cx, cy), 1);
  // This pixel is in the final window's top-left corner cell. Its stripe colour is (26 + 90) / 6 %
  // 16 = 3, neither the 1 nor the 14 of the window's colours, so the frame cannot have reached it.
  EXPECT_EQ(mid.pixel(3 * 8 + 2, 11 * 8 + 2), stripe(3 * 8 + 2, 11 * 8 + 2));
  EXPECT_EQ(mid.pixel(60 * 8 + 3, 30 * 8), stripe(60 * 8 + 3, 30 * 8));
  tktest::expect_golden(mid, "exploding_step2");
  tktest::expect_golden(machine.display, "exploding_end");
}

// The interior is columns 26 to 42 and rows 9 to 13, so text offsets run from 0 to 16 across and 0
// to 4 down.
TEST(Window, TextWrapsOntoColumnZeroAndIsClippedAtTheBottom) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int box = 0;
  tk::must(rig.kit.open_window(box, {25, 8, 43, 14}, 0xB2, 0x4F, ""));
  // From offset 1 the 15 letters and the first space fill the row to offset 16. The second space
  // wraps to offset 0 of the next row, not to the starting offset 1, which puts NO at offset 1.
  tk::must(rig.kit.write_text(box, {1, 0}, "WRITE PROTECTED  NO SAVE ALLOWED", 0x4F));
  EXPECT_EQ(rig.row(14, 8).substr(25, 17), " WRITE PROTECTED ");
  EXPECT_EQ(rig.row(14, 9).substr(25, 17), " NO SAVE ALLOWED ");
  // The last interior row: what does not fit on it is dropped, the frame below stays whole.
  tk::must(rig.kit.write_text(box, {10, 4}, "0123456789ABCDEFGHIJ", 0x4F));
  EXPECT_EQ(rig.row(14, 12).substr(25, 17), "          0123456");
  EXPECT_EQ(rig.row(14, 13).substr(24, 19),
            tktest::join({"\xC8", std::string(17, '\xCD'), "\xBC"}));
  tktest::expect_golden(rig.machine.display, "text_wraps");
}

TEST(Window, OffsetsCountInTheCellsOfTheSetCurrentWhenDrawing) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int frame = 0;
  tk::must(rig.kit.open_window(frame, {1, 1, 80, 25}, 0x02, 0xF1, ""));
  tk::must(rig.kit.select_charset(tk::kBuiltInSet));
  // With the 8 x 8 set current, offset {34, 38} is counted from cell (1, 1) of that grid and lands
  // in column 35, row 39.
  tk::must(rig.kit.write_text(frame, {34, 38}, "Press PageUp or PageDn", 0x1D));
  EXPECT_EQ(rig.row(8, 39).substr(35, 22), "Press PageUp or PageDn");
  // Drawn pixels stay as they are when the set changes; the 14-high rows still read.
  tk::must(rig.kit.select_charset(kSet14));
  EXPECT_EQ(rig.row(14, 0)[0], '\xC9');
  // Clipped to the interior as it was laid out: row 40 of the 8 x 8 grid is the frame's row.
  tk::must(rig.kit.select_charset(tk::kBuiltInSet));
  // Offset row 41 falls on 8-high row 42, at y = 336, which is also where the bottom frame row
  // starts (24 * 14). The text is clipped away and the frame stays whole.
  tk::must(rig.kit.write_text(frame, {0, 41}, "HIDDEN", 0x1D));
  EXPECT_EQ(rig.row(14, 24).substr(1, 6), std::string(6, '\xCD'));
}

TEST(Window, TitleIsRewrittenInPlaceAndAnEmptyTitleLeavesTheEdgeWhole) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int w = 0;
  tk::must(rig.kit.open_window(w, {5, 3, 44, 10}, 0x02, 0x1E, "A LONGER FIRST TITLE"));
  EXPECT_NE(rig.row(14, 2).find("\xB5 A LONGER FIRST TITLE \xC6"), std::string::npos);
  // The edge has 38 cells between its corners and the title with its pieces takes 7. Of the 31
  // left over, 15 go to the left and 16 to the right; the longer old title must be gone.
  tk::must(rig.kit.set_title(w, "NEW", 0, 0x1F));
  EXPECT_EQ(rig.row(14, 2).substr(4, 40),
            tktest::join({"\xC9", std::string(15, '\xCD'), "\xB5 NEW \xC6", std::string(16, '\xCD'),
                          "\xBB"}));
  // In its own colours: the N (cell 22) is white, the edge stays yellow.
  int white = 0;
  // Counts white pixels in the one cell. A lower limit is enough here and does not tie the test to
  // the exact shape of the letter.
  for (int y = 2 * 14; y < 3 * 14; ++y)
    for (int x = 22 * 8; x < 23 * 8; ++x) white += rig.machine.display.pixel(x, y) == 15;
  EXPECT_GT(white, 10);
  tk::must(rig.kit.set_title(w, "", 0, 0x1E));
  EXPECT_EQ(rig.row(14, 2).substr(4, 40), tktest::join({"\xC9", std::string(38, '\xCD'), "\xBB"}));
  // Too long for the edge: cut to fit between the corners.
  tk::must(rig.kit.set_title(w, std::string(60, 'T'), 0, 0x1E));
  EXPECT_EQ(rig.row(14, 2).substr(4, 40),
            tktest::join({"\xC9\xB5 ", std::string(34, 'T'), " \xC6\xBB"}));
}

TEST(Window, ScrollMovesTheInteriorAndBlanksWhatOpens) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int w = 0;
  tk::must(rig.kit.open_window(w, {1, 1, 10, 5}, 0x02, 0x4E, ""));
  // The interior is 8 x 3 cells, so these 24 characters fill it exactly, one letter to a row. No
  // colour is passed, so the window's own applies.
  tk::must(rig.kit.write_text(w, {0, 0}, "AAAAAAAABBBBBBBBCCCCCCCC"));
  // Direction 0 moves the contents up, 1 moves them down, and 2 is refused at the end of the test.
  tk::must(rig.kit.scroll_window(w, 1, 0));
  EXPECT_EQ(rig.row(14, 1).substr(1, 8), "BBBBBBBB");
  EXPECT_EQ(rig.row(14, 2).substr(1, 8), "CCCCCCCC");
  EXPECT_EQ(rig.row(14, 3).substr(1, 8), "        ");
  EXPECT_EQ(rig.machine.display.pixel(8, 3 * 14), 4);  // the window's background
  // Down by two: the B row goes from the first interior row to the third, the C row is pushed out
  // and two blank rows open above.
  tk::must(rig.kit.scroll_window(w, 2, 1));
  EXPECT_EQ(rig.row(14, 1).substr(1, 8), "        ");
  EXPECT_EQ(rig.row(14, 3).substr(1, 8), "BBBBBBBB");
  // A count larger than the interior is accepted and simply blanks it, leaving the side frames in
  // place.
  tk::must(rig.kit.scroll_window(w, 99, 0));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(rig.row(14, r).substr(0, 10), "\xBA        \xBA");
  EXPECT_EQ(rig.kit.scroll_window(w, 1, 2), tk::kErrorArgument);
}

TEST(Window, BoxDrawsItsFrameOnlyWithItsShadowInsideTheWindow) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int w = 0;
  tk::must(rig.kit.open_window(w, {1, 1, 40, 10}, 0x02, 0xF1, ""));
  tk::must(rig.kit.write_text(w, {10, 2}, "KEEP", 0xF1));
  // Box corners are offsets inside the window, counted from 0. Left 9 and right 36 become columns
  // 10 to 37, top 1 becomes row 2, and KEEP sits in the first cell inside the frame.
  EXPECT_EQ(rig.kit.draw_box(w, {9, 1, 36, 3}, 0xB2, 0x2F), 0);
  EXPECT_EQ(rig.row(14, 2).substr(10, 28), tktest::join({"\xC9", std::string(26, '\xCD'), "\xBB"}));
  EXPECT_EQ(rig.row(14, 3).substr(10, 28),
            tktest::join({"\xBAKEEP", std::string(22, ' '), "\xBA"}));
  EXPECT_EQ(rig.machine.display.pixel(38 * 8 + 1, 3 * 14), 8);       // transparent shadow on white
  // Column 15 is the cell just after KEEP. Its 15 is the window's background; a box that filled
  // its inside would have left the 2 of 0x2F.
  EXPECT_EQ(rig.machine.display.pixel(15 * 8 + 1, 3 * 14 + 1), 15);  // inside keeps 0xF1
  // A box one column wide has no room for two corners. Here that is an argument error, where
  // open_window reports that the window does not fit.
  EXPECT_EQ(rig.kit.draw_box(w, {1, 1, 1, 5}, 0x02, 0x2F), tk::kErrorArgument);
  // The low four bits of the frame value select the style, so 0x0C asks for style 12, which nobody
  // has defined.
  EXPECT_EQ(rig.kit.draw_box(w, {1, 1, 5, 5}, 0x0C, 0x2F), tk::kErrorUndefined);
}

// A variable holding 0 asks for a new number; one that already holds a number gets the same one
// back when it is opened again.
TEST(Window, HandlesAreGivenOutOnceAndReused) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int a = 0, b = 0;
  EXPECT_EQ(rig.kit.open_window(a, {1, 1, 10, 5}, 0x02, 0x1E, ""), 1);
  EXPECT_EQ(rig.kit.open_plain_window(b, {20, 1, 30, 5}, 0x77), 2);
  EXPECT_EQ(rig.kit.close_window(a), 0);
  EXPECT_FALSE(rig.kit.window_open(a));
  EXPECT_EQ(rig.kit.close_window(a), 0);  // not open: ignored
  EXPECT_EQ(rig.kit.close_window(17), 0);
  int c = 0;
  // Number 1 is closed at this point but not free, so the new variable gets 3. Giving out 1 would
  // make a and c name the same window.
  EXPECT_EQ(rig.kit.open_window(c, {1, 1, 10, 5}, 0x02, 0x1E, ""), 3);  // 1 is still a's
  EXPECT_EQ(rig.kit.open_window(a, {1, 10, 10, 15}, 0x02, 0x1E, ""), 1);
  // Closing draws nothing; a closed window takes no drawing.
  const auto before = rig.machine.display.pixels();
  rig.kit.close_window(a);
  // Drawing on a closed window reports an error, while closing it a second time does not.
  EXPECT_EQ(rig.kit.write_text(a, {0, 0}, "X"), tk::kErrorNotOpen);
  EXPECT_EQ(rig.kit.clear_window(a), tk::kErrorNotOpen);
  EXPECT_TRUE(rig.machine.display.pixels() == before);
}

TEST(Window, CharacterSetsAreCheckedAndFixTheGrid) {
  Rig rig;
  // Rig registers set 1 without selecting it, so the built-in set is still current.
  EXPECT_EQ(rig.kit.current_charset(), tk::kBuiltInSet);
  EXPECT_EQ(rig.kit.grid_rows(), 43);
  // Set 5 is a possible number with nothing registered under it, while 16 is outside the range;
  // the two get different errors.
  EXPECT_EQ(rig.kit.select_charset(5), tk::kErrorUndefined);
  EXPECT_EQ(rig.kit.select_charset(16), tk::kErrorArgument);
  EXPECT_EQ(rig.kit.register_charset(0, 8, 8, tk::fonts::kStandard8x8.data()), tk::kErrorArgument);
  EXPECT_EQ(rig.kit.register_charset(2, 25, 8, tk::fonts::kStandard8x8.data()), tk::kErrorArgument);
  EXPECT_EQ(rig.kit.register_charset(2, 8, 9, tk::fonts::kStandard8x8.data()), tk::kErrorArgument);
  EXPECT_EQ(rig.kit.register_charset(2, 16, 8, tk::fonts::kStandard8x8.data()), 0);
  EXPECT_EQ(rig.kit.select_charset(2), 0);
  // Only whole rows count: 21 * 16 = 336, and the 14 pixel lines below are too few for another.
  EXPECT_EQ(rig.kit.grid_rows(), 21);
  EXPECT_EQ(rig.kit.select_charset(kSet14), 0);
  EXPECT_EQ(rig.kit.grid_rows(), 25);
}

TEST(Window, WorkScreenCallsTogether) {
  Rig rig;
  tktest::WorkScreen screen(rig.kit);
  screen.draw();
  // The top edge has 78 cells between its corners and the title takes 15, which leaves 31 before
  // it; with the corner it starts at column 32.
  EXPECT_EQ(rig.row(14, 0).substr(32, 15), "\xB4 KEYPADSPELL \xC3");
  EXPECT_EQ(rig.row(14, 5).substr(64, 12), " print [F4] ");
  EXPECT_EQ(rig.row(14, 20).substr(64, 12), " exit [F10] ");
  EXPECT_EQ(rig.row(14, 3).substr(10, 28), "\xBATelephone Number: _______ \xBA");
  EXPECT_EQ(rig.row(8, 39).substr(35, 22), "Press PageUp or PageDn");
  // The title brings its own spaces and the frame adds one on each side, hence the double ones.
  EXPECT_EQ(rig.row(8, 11).substr(21, 21), "\xB5  WORDS GENERATED  \xC6");
  const pc::TextCursor& cursor = rig.machine.display.cursor();
  EXPECT_TRUE(cursor.visible);
  // The field's label starts at column 11 and is 18 characters long, so the cursor waits on the
  // first place for a digit.
  EXPECT_EQ(cursor.x, (11 + 18) * 8);
  EXPECT_EQ(cursor.y, 3 * 14);
  tktest::expect_golden(rig.machine.display, "work_screen");
}

TEST(Icon, DrawnOpaqueOnAWholeByteColumn) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  const auto lib = tktest::test_icon_library();
  ASSERT_EQ(rig.kit.register_icon_set(1, lib.data(), lib.size()), 0);
  int w = 0;
  tk::must(rig.kit.open_window(w, {3, 3, 20, 10}, 0x02, 0x70, "ICON"));
  const int x0 = 3 * 8, y0 = 3 * 14;  // the interior's top-left pixel
  // Icon offsets are pixels, not cells. The x is lowered to a multiple of 8, from 13 to 8, while y
  // stays at 5.
  EXPECT_EQ(rig.kit.draw_icon(w, {13, 5}, 1, 1), 0);
  const auto& d = rig.machine.display;
  EXPECT_EQ(d.pixel(x0 + 7, y0 + 5), 7);     // left of it: the window's grey
  EXPECT_EQ(d.pixel(x0 + 8, y0 + 5), 14);    // x 13 lowered to 8: the yellow border starts
  EXPECT_EQ(d.pixel(x0 + 19, y0 + 10), 14);  // its bottom-right pixel, 12 x 6
  EXPECT_EQ(d.pixel(x0 + 20, y0 + 7), 7);    // the unused half of the last group left alone
  // One pixel in from the icon's corner, so past the yellow border: the pattern x + 4 * y gives 5
  // at (1, 1) and, wrapped at 16, 2 at (6, 3) below.
  EXPECT_EQ(d.pixel(x0 + 9, y0 + 6), (1 + 4) % 16);
  EXPECT_EQ(d.pixel(x0 + 8 + 6, y0 + 5 + 3), (6 + 12) % 16);
  EXPECT_EQ(rig.kit.draw_icon(w, {100, 40}, 1, 2), 0);
  EXPECT_EQ(d.pixel(x0 + 96, y0 + 40), 15);
  // Clipped to the interior: drawn across the right frame it stops at the frame.
  EXPECT_EQ(rig.kit.draw_icon(w, {124, 0}, 1, 1), 0);  // pixels 144 to 155; the frame from 152
  EXPECT_EQ(d.pixel(151, y0 + 1), (7 + 4) % 16);
  EXPECT_EQ(d.pixel(152, y0 + 1), 7);
  tktest::expect_golden(d, "icon_unaligned");
  // The library holds two icons, and no library is registered as set 2.
  EXPECT_EQ(rig.kit.draw_icon(w, {0, 0}, 1, 3), tk::kErrorUndefined);
  EXPECT_EQ(rig.kit.draw_icon(w, {0, 0}, 2, 1), tk::kErrorUndefined);
}

TEST(Icon, LibraryHeaderIsChecked) {
  const auto good = tktest::test_icon_library();
  const std::size_t record = 6;  // the first record follows the library's three words
  // Each case changes one word of a good library or shortens the size passed, so the rest of the
  // data stays valid.
  struct Case {
    const char* what;
    std::size_t at;  // a 16-bit word changed to `value`
    int value;
    std::size_t size;
  };
  // The first record is 88 bytes and the library 142, so a picture offset of 200 and a record
  // length of 2000 both point too far. The last case writes the letters back unchanged; only its
  // size, one byte short, is wrong.
  const Case cases[] = {
      {"letters", 0, 'X' | ('L' << 8), good.size()},
      {"no icons", 4, 0, good.size()},
      {"width 0", record + 20, 0, good.size()},
      {"width 801", record + 20, 801, good.size()},
      {"height 0", record + 22, 0, good.size()},
      {"height 601", record + 22, 601, good.size()},
      {"picture past its record", record + 30, 200, good.size()},
      {"record past the library", record, 2000, good.size()},
      {"cut short", 0, 'I' | ('L' << 8), good.size() - 1},
  };
  for (const Case& c : cases) {
    Rig rig;
    auto lib = good;
    lib[c.at] = static_cast<std::uint8_t>(c.value & 0xFF);
    lib[c.at + 1] = static_cast<std::uint8_t>(c.value >> 8);
    EXPECT_EQ(rig.kit.register_icon_set(1, lib.data(), c.size), tk::kErrorBadData) << c.what;
  }
  Rig rig;
  EXPECT_EQ(rig.kit.register_icon_set(1, good.data(), good.size()), 0);
  // The data was accepted just before, so it is the set number 0 that is refused.
  EXPECT_EQ(rig.kit.register_icon_set(0, good.data(), good.size()), tk::kErrorArgument);
}

}  // namespace
