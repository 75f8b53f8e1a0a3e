// The help pages driven directly: a session and the help on a headless machine, as the work
// screen calls them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/cp437.hpp"
#include "pc/headless.hpp"
#include "screens/help.hpp"
#include "screens/resources.hpp"
#include "tests/support/golden.hpp"

namespace {

constexpr int NumberToWords = 1;
constexpr int WordToNumber = 2;

struct HelpRig {
  HelpRig(const std::string& script, int mode)
      : backend(pc::parse_script(script)),
        machine(backend),
        kit(machine),
        session(machine, kit, keypad),
        help(session) {
    kit.initialise();
    kit.set_video_mode(pc::kGraphicsMode);
    ks::register_character_sets(kit);
    kit.mouse_reset();
    // The work screen leaves its bold set current when it calls help.
    kit.select_charset(ks::BoldSet);
    session.ConversionMode = static_cast<std::int16_t>(mode);
  }

  // True when help returned; false when the script ran out while help still waited.
  bool run() {
    try {
      help.show_help();
      return true;
    } catch (const pc::PowerOff&) {
      return false;
    }
  }

  std::size_t clicks() const {
    const std::vector<pc::Tone>& tones = machine.speaker.log();
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < tones.size(); ++i)
      if (tones[i].hertz == 785 && tones[i + 1].hertz == 698) ++n;
    return n;
  }

  const pc::Shot& shot(const std::string& name) const { return backend.shots().at(name); }

  pc::HeadlessBackend backend;
  pc::Machine machine;
  tk::Toolkit kit;
  ks::Keypad keypad;
  ks::Session session;
  ks::HelpScreens help;
};

// Row `row` (from 1) of the 8 x 14 grid of a shot, one character per cell.
std::u32string row14(const pc::Shot& shot, int row) {
  const std::u32string text = pc::decode_utf8(shot.text);
  std::size_t at = text.find(U"[8x14]\n");
  EXPECT_NE(at, std::u32string::npos);
  at += 7 + static_cast<std::size_t>(row - 1) * 81;
  return text.substr(at, 80);
}

// The cells from screen column `column` (from 1) on, as many as `text` has, read back.
std::string cells(const pc::Shot& shot, int column, int row, std::size_t count) {
  const std::u32string line = row14(shot, row).substr(static_cast<std::size_t>(column - 1), count);
  std::string out;
  for (const char32_t c : line) pc::append_utf8(out, c);
  return out;
}

// What the help window's interior (72 columns, screen rows 3 to 22) must show, row by row: the
// text that starts at interior column `column`, and blanks from there for `width` cells.
struct Line {
  int row;  // interior row, from 0
  int column;
  std::string text;
  int width;  // cells checked from `column`: the text and the blanks after it
};

void expect_lines(const pc::Shot& shot, int left, int top, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    std::u32string wide = pc::decode_utf8(l.text);
    wide.resize(static_cast<std::size_t>(l.width), U' ');
    std::string expected;
    for (const char32_t c : wide) pc::append_utf8(expected, c);
    EXPECT_EQ(cells(shot, left + l.column, top + l.row, wide.size()), expected)
        << "interior row " << l.row;
  }
}

const std::vector<Line> kIntroNumberToWords = {
    {0, 0, "       Welcome to KeypadSpell!  This program will input a 0", 72},
    {2, 0, " to 7 digit telephone number and list all possible word combinations.", 72},
    {4, 0, " From this list you might be able to find an easy to remember word", 72},
    {6, 0, " combination for your business or for your kids and friends.  An", 72},
    {8, 0, " example is if you own a barber shop and your phone number is 424-7288,", 72},
    {10, 0, " then you would find \"HAIRCUT\" among the list.  Each phone number you", 72},
    {12, 0, " test will generate 1 to 2187 words.  Most of these will not make any", 72},
    {14, 0, " sense but you may find one that is just right for you!  Good Luck!!", 72},
};
const std::vector<Line> kIntroWordToNumber = {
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
const std::vector<Line> kPageOneRest = {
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
// Page 2 left of the keypad window (interior columns 0 to 29), which the window does not cover.
const std::vector<Line> kPageTwoTable = {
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
// The keypad window, frame included: screen cells (35, 6) to (71, 16).
const std::vector<Line> kKeypadNumberToWords = {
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
const std::vector<Line> kKeypadWordToNumber = {
    {0, 0, "╔═══════════════════════════════════╗", 37},
    {1, 0, "║ The program will ask you for a    ║", 37},
    {3, 0, "║ word combination.  From this      ║", 37},
    {5, 0, "║ word, numbers are generated that  ║", 37},
    {7, 0, "║ correspond to the combinations    ║", 37},
    {9, 0, "║ to the left.                      ║", 37},
    {10, 0, "╚═══════════════════════════════════╝", 37},
};

constexpr int kInteriorLeft = 5, kInteriorTop = 3;

void expect_help_frame(const pc::Shot& shot) {
  EXPECT_EQ(cells(shot, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cells(shot, 1, 2, 80),
            "   ╔═════════════════════════════╡  H E L P  ╞══════════════════════════════╗   ");
  EXPECT_EQ(
      cells(shot, 4, 23, 74), "╚" + [] {
        std::string edge;
        for (int i = 0; i < 72; ++i) edge += "═";
        return edge;
      }() + "╝");
}

struct Mode {
  const char* name;
  int mode;
  const std::vector<Line>& intro;
  const std::vector<Line>& keypad;
};

void PrintTo(const Mode& m, std::ostream* os) {
  *os << m.name;
}

class HelpPages : public ::testing::TestWithParam<Mode> {};

// Both pages as they first appear, in each mode: their text where it belongs, and the picture.
TEST_P(HelpPages, ShowTheTextsOfTheModeOnBothPages) {
  const Mode& m = GetParam();
  HelpRig rig("shot one\nkey PageDown\nshot two\n", m.mode);
  EXPECT_FALSE(rig.run());

  const pc::Shot& one = rig.shot("one");
  expect_help_frame(one);
  expect_lines(one, kInteriorLeft, kInteriorTop, m.intro);
  expect_lines(one, kInteriorLeft, kInteriorTop, kPageOneRest);
  EXPECT_TRUE(ks::testing::matches_golden(one, std::string("help/page1_") + m.name));

  const pc::Shot& two = rig.shot("two");
  expect_help_frame(two);
  expect_lines(two, kInteriorLeft, kInteriorTop, kPageTwoTable);
  expect_lines(two, 35, 6, m.keypad);
  EXPECT_TRUE(ks::testing::matches_golden(two, std::string("help/page2_") + m.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, HelpPages,
                         ::testing::Values(Mode{"number_to_words", NumberToWords,
                                                kIntroNumberToWords, kKeypadNumberToWords},
                                           Mode{"word_to_number", WordToNumber, kIntroWordToNumber,
                                                kKeypadWordToNumber}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

enum class Ends { PageOne, PageTwo, Left };

const char* name_of(Ends e) {
  return e == Ends::PageOne ? "page 1" : e == Ends::PageTwo ? "page 2" : "left help";
}

// Pixel centres of the buttons' labels: " escape " on both pages at screen row 20, columns 41 to
// 48; " page down " and " page up " from column 60.
constexpr const char* kClickEscape = "click 356 277";
constexpr const char* kClickTurn = "click 520 277";

struct Case {
  std::vector<std::string> script;  // lines after help has opened on page 1
  Ends ends;
  std::size_t clicks;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "[";
  for (const std::string& line : c.script) *os << " " << line << ";";
  *os << " ] ends on " << name_of(c.ends) << " after " << c.clicks << " clicks";
}

class HelpStates : public ::testing::TestWithParam<Case> {};

TEST_P(HelpStates, EndOnTheirPageWithAClickForEachChange) {
  const Case& c = GetParam();
  std::string script;
  for (const std::string& line : c.script) script += line + "\n";
  script += "shot end\n";
  HelpRig rig(script, NumberToWords);
  const bool left = rig.run();

  Ends ends = Ends::Left;
  if (!left) {
    const std::string buttons = cells(rig.shot("end"), 59, 20, 13);
    ASSERT_TRUE(buttons == "║ page down ║" || buttons.starts_with("║ page up ║")) << buttons;
    ends = buttons == "║ page down ║" ? Ends::PageOne : Ends::PageTwo;
  }
  EXPECT_EQ(name_of(ends), name_of(c.ends));
  EXPECT_EQ(rig.clicks(), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelpStates,
    ::testing::Values(
        Case{{}, Ends::PageOne, 0},
        // Turning with the keys, back and forth in the same window.
        Case{{"key PageDown"}, Ends::PageTwo, 1},
        Case{{"key PageDown", "key PageUp"}, Ends::PageOne, 2},
        Case{{"key PageDown", "key PageUp", "key PageDown"}, Ends::PageTwo, 3},
        // A turn the other way only clicks.
        Case{{"key PageUp"}, Ends::PageOne, 1},
        Case{{"key PageDown", "key PageDown"}, Ends::PageTwo, 2},
        // Esc leaves from either page, from page 2 without passing page 1.
        Case{{"key Esc"}, Ends::Left, 1}, Case{{"key PageDown", "key Esc"}, Ends::Left, 2},
        Case{{"key PageDown", "key PageUp", "key Esc"}, Ends::Left, 3},
        // The first focus: " page down " on page 1, " escape " on page 2.
        Case{{"key Enter"}, Ends::PageTwo, 1}, Case{{"key Enter", "key Enter"}, Ends::Left, 2},
        Case{{"key Space"}, Ends::PageTwo, 1},
        // Tab moves the focus without a sound.
        Case{{"key Tab", "key Enter"}, Ends::Left, 1},
        Case{{"key Tab", "key Tab", "key Enter"}, Ends::PageTwo, 1},
        Case{{"key ShiftTab", "key Enter"}, Ends::Left, 1},
        Case{{"key PageDown", "key Tab", "key Enter"}, Ends::PageOne, 2},
        // Other keys click and change nothing, F1 included.
        Case{{"key a"}, Ends::PageOne, 1}, Case{{"key F1", "key Z"}, Ends::PageOne, 2},
        Case{{"key PageDown", "key F1", "key 7"}, Ends::PageTwo, 3},
        Case{{"key F10", "key Enter"}, Ends::PageTwo, 2},
        // The buttons under the mouse, and a click beside them that does nothing.
        Case{{kClickTurn}, Ends::PageTwo, 1}, Case{{kClickEscape}, Ends::Left, 1},
        Case{{kClickTurn, kClickTurn}, Ends::PageOne, 2},
        Case{{kClickTurn, kClickEscape}, Ends::Left, 2},
        Case{{"click 100 100", "click 500 120"}, Ends::PageOne, 0},
        Case{{"key PageDown", "click 100 100"}, Ends::PageTwo, 1}));

}  // namespace

namespace {

// Page 1 drawn again after page 2 is the page first shown, pixel for pixel: nothing of the
// keypad window, its shadow or the narrower " page up " button is left over.
TEST(HelpPagesAgain, PageOneAfterPageTwoIsAsFirstShown) {
  HelpRig rig("shot first\nkey PageDown\nkey PageUp\nshot again\n", WordToNumber);
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.shot("first").pixels == rig.shot("again").pixels);
}

// Every visit opens the same three windows and closes them all again, from either page.
TEST(HelpVisits, ReuseTheirWindowsAndCloseThemAll) {
  HelpRig rig("key PageDown\nkey Esc\nkey Esc\n", NumberToWords);
  const auto all_closed = [&rig] {
    return !rig.kit.window_open(rig.help.HelpBackdrop) &&
           !rig.kit.window_open(rig.help.HelpWindow) && !rig.kit.window_open(rig.help.KeypadWindow);
  };
  ASSERT_TRUE(rig.run());  // left from page 2
  EXPECT_TRUE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  const std::vector<int> handles = {rig.help.HelpBackdrop, rig.help.HelpWindow,
                                    rig.help.KeypadWindow};
  EXPECT_NE(handles[0], 0);
  EXPECT_NE(handles[1], 0);
  EXPECT_NE(handles[2], 0);
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], handles[2]);
  EXPECT_NE(handles[0], handles[2]);

  ASSERT_TRUE(rig.run());  // left from page 1
  EXPECT_FALSE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(std::vector<int>({rig.help.HelpBackdrop, rig.help.HelpWindow, rig.help.KeypadWindow}),
            handles);
}

// A mode the help has no text for shows the empty group rather than texts from past the
// tables: the notes, the keypad table and the buttons still stand.
TEST(HelpUnknownMode, ShowsEmptyTexts) {
  for (const int mode : {0, 3, -1}) {
    HelpRig rig("shot one\nkey PageDown\nshot two\n", mode);
    EXPECT_FALSE(rig.run());
    const pc::Shot& one = rig.shot("one");
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(cells(one, kInteriorLeft, kInteriorTop + row, 72), std::string(72, ' '));
    expect_lines(one, kInteriorLeft, kInteriorTop, kPageOneRest);
    const pc::Shot& two = rig.shot("two");
    expect_lines(two, kInteriorLeft, kInteriorTop, kPageTwoTable);
    for (int row = 7; row <= 15; ++row) EXPECT_EQ(cells(two, 36, row, 35), std::string(35, ' '));
  }
}

}  // namespace
