/*
 * Holds the expected contents of the two help pages as tables of text rows, along with the helpers
 * that compare them with a captured screen. A test takes a pc::Shot, calls expect_help_frame for
 * what both pages share, then passes expect_lines a window's top left cell and the tables for that
 * page. Page 1 is an introduction for the mode plus kPageOneRest; page 2 is kPageTwoTable plus a
 * keypad text for the mode. Failures are recorded without stopping the test, so one run reports
 * every row that differs.
 */
#pragma once
// What the help pages must show, cell by cell, checked through the shared screen reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless.hpp"
#include "pc/cp437.hpp"
#include "tests/support/screen.hpp"

namespace helptest {

// HelpRig casts these numbers to ks::Mode, so they must agree with that enum's values.
inline constexpr int NumberToWords = 1;
inline constexpr int WordToNumber = 2;

// The help window's interior starts at screen cell (5, 3); the keypad window, frame included,
// covers (35, 6) to (71, 16).
inline constexpr int kInteriorLeft = 5, kInteriorTop = 3;
// The same corner is column 30, row 3 of the help window's interior: 5 + 30 = 35 and 3 + 3 = 6. If
// the window moves, the widths of 30 in kPageTwoTable must change with it.
inline constexpr int kKeypadLeft = 35, kKeypadTop = 6;

using ks::testing::cells;
using ks::testing::k8x14;

// A row of a window: the text that starts at column `column` of its interior row `row` (both
// from 0), then blanks up to `width` cells from `column`.
struct Line {
  // Counted from the `top` given to expect_lines, so in the keypad tables row 0 is the frame's
  // upper edge.
  int row;
  int column;
  std::string text;
  // In screen cells, not bytes: 72 spans the help interior, 30 stops just short of the keypad
  // window, 37 is that window with its frame.
  int width;
};

// Compares only the rows listed; a row missing from the table is not looked at.
inline void expect_lines(const pc::Shot& shot, int left, int top, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    // Box-drawing characters take three bytes each in UTF-8, so padding has to count decoded
    // characters to match cells.
    std::u32string wide = pc::decode_utf8(l.text);
    // Blanks added here make leftovers to the right of a short text fail. A text longer than its
    // width would be cut.
    wide.resize(static_cast<std::size_t>(l.width), U' ');
    std::string expected;
    for (const char32_t c : wide) pc::append_utf8(expected, c);
    // For example, row 9 of a keypad table is read at column 35, screen row 6 + 9 = 15.
    EXPECT_EQ(cells(shot, k8x14, left + l.column, top + l.row, static_cast<int>(wide.size())),
              expected)
        << "row " << l.row << " of the window at (" << left << ", " << top << ")";
  }
}

// The backdrop's top row and the help window's frame with its title.
inline void expect_help_frame(const pc::Shot& shot) {
  // Screen cells count from 1, unlike the rows and columns in Line.
  EXPECT_EQ(cells(shot, k8x14, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cells(shot, k8x14, 1, 2, 80),
            "   ╔═════════════════════════════╡  H E L P  ╞══════════════════════════════╗   ");
  std::string bottom = "╚";
  for (int i = 0; i < 72; ++i) bottom += "═";
  // The 74 cells are the 72 of the interior and two corners, and row 23 follows the interior's 20
  // rows, 3 to 22.
  EXPECT_EQ(cells(shot, k8x14, 4, 23, 74), bottom + "╝");
}

// Fills the even rows 0 to 14; kPageOneRest has the others, so together they cover all 20 interior
// rows.
inline const std::vector<Line> kIntroNumberToWords = {
    {0, 0, "       Welcome to KeypadSpell!  This program will input a 0", 72},
    {2, 0, " to 7 digit telephone number and list all possible word combinations.", 72},
    {4, 0, " From this list you might be able to find an easy to remember word", 72},
    {6, 0, " combination for your business or for your kids and friends.  An", 72},
    {8, 0, " example is if you own a barber shop and your phone number is 424-7288,", 72},
    {10, 0, " then you would find \"HAIRCUT\" among the list.  Each phone number you", 72},
    {12, 0, " test will generate 1 to 2187 words.  Most of these will not make any", 72},
    {14, 0, " sense but you may find one that is just right for you!  Good Luck!!", 72},
};
inline const std::vector<Line> kIntroWordToNumber = {
    {0, 0, "       Welcome to KeypadSpell!  This program will input a 0", 72},
    {2, 0, " to 7 letter word combination and list the telephone number for it.", 72},
    {4, 0, " From this word you will find the telephone number corresponding to it.", 72},
    {6, 0, " For example, if you own a barber shop and you want your phone number", 72},
    {8, 0, " to spell \"HAIRCUT\", then you would get the number 424-7288.  Each", 72},
    {10, 0, " word will generate one phone number.  You may also enter letters and", 72},
    {12, 0, " other characters, but only the numbers will be translated to letters.", 72},
    {14, 0, " Maybe one will be just right for you!  Good Luck!!", 72},
};
// The blank rows between the introduction lines, and the notes beside the buttons.
inline const std::vector<Line> kPageOneRest = {
    {1, 0, "", 72},
    {3, 0, "", 72},
    {5, 0, "", 72},
    {7, 0, "", 72},
    {9, 0, "", 72},
    {11, 0, "", 72},
    {13, 0, "", 72},
    {15, 0, "", 72},
    {16, 0, " Note: When you save to a file it  ╔════════╗         ╔═══════════╗     ", 72},
    {17, 0, " is placed in the same directory   ║ escape ║         ║ page down ║     ", 72},
    {18, 0, " & can be viewed with any editor.  ╚════════╝         ╚═══════════╝     ", 72},
    {19, 0, "", 72},
};
// Page 2 outside the keypad window, which covers interior columns 30 to 66 of rows 3 to 13.
inline const std::vector<Line> kPageTwoTable = {
    {0, 0, "      The numbers 0 and 1 do not correspond to any letters.", 72},
    {1, 0, "      The letters Q and Z do not correspond to a number.", 72},
    {2, 0, "      DIGIT      LETTERS", 72},
    {3, 0, "", 30},
    {4, 0, "        2        A  B  C", 30},
    {6, 0, "        3        D  E  F", 30},
    {8, 0, "        4        G  H  I", 30},
    {10, 0, "        5        J  K  L", 30},
    {12, 0, "        6        M  N  O", 30},
    {14, 0, "        7        P  R  S", 72},
    {15, 0, "", 72},
    {16, 0, "        8        T  U  V           ╔════════╗         ╔═════════╗       ", 72},
    {17, 0, "                                   ║ escape ║         ║ page up ║       ", 72},
    {18, 0, "        9        W  X  Y           ╚════════╝         ╚═════════╝       ", 72},
    {19, 0, "", 72},
};
// The keypad window, frame included.
inline const std::vector<Line> kKeypadNumberToWords = {
    {0, 0, "╔═══════════════════════════════════╗", 37},
    {1, 0, "║ The program will ask you for a    ║", 37},
    {2, 0, "║                                   ║", 37},
    {3, 0, "║ 7 digit telephone number. From    ║", 37},
    {4, 0, "║                                   ║", 37},
    {5, 0, "║ this number, words are generated  ║", 37},
    {6, 0, "║                                   ║", 37},
    {7, 0, "║ from the letter combinations to   ║", 37},
    {8, 0, "║                                   ║", 37},
    {9, 0, "║ the left.                         ║", 37},
    {10, 0, "╚═══════════════════════════════════╝", 37},
};
// Text stands on the odd rows, with blank ones between, as in the other mode's table.
inline const std::vector<Line> kKeypadWordToNumber = {
    {0, 0, "╔═══════════════════════════════════╗", 37},
    {1, 0, "║ The program will ask you for a    ║", 37},
    {2, 0, "║                                   ║", 37},
    {3, 0, "║ word combination.  From this      ║", 37},
    {4, 0, "║                                   ║", 37},
    {5, 0, "║ word, numbers are generated that  ║", 37},
    {6, 0, "║                                   ║", 37},
    {7, 0, "║ correspond to the combinations    ║", 37},
    {8, 0, "║                                   ║", 37},
    {9, 0, "║ to the left.                      ║", 37},
    {10, 0, "╚═══════════════════════════════════╝", 37},
};

}  // namespace helptest
