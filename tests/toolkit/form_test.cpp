// Forms: the events one poll gives, editing in the input fields, the mouse on buttons, the text
// cursor and how buttons and fields look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "rig.hpp"

namespace {

using tktest::kSet14;
using tktest::Rig;
namespace bios = pc::bios;

constexpr std::uint16_t kAltC = 0x2E00;

// A window (1,1)-(60,12) in the 8 x 14 set: button 1 " OK " at (2, 6), button 2 " Cancel " at
// (12, 6) with Alt+C as its hot key, and the field 3 at (1, 1), which has the focus.
struct FormRig : Rig {
  explicit FormRig(const char* picture = "Tel: #####", std::uint16_t options = tk::kBeepRefused,
                   const char* text = "", const std::string& script = "")
      : Rig(script) {
    tk::must(kit.select_charset(kSet14));
    tk::must(kit.open_window(window, {1, 1, 60, 12}, 0x02, 0x2F, ""));
    std::snprintf(buffer, sizeof buffer, "%-*s", static_cast<int>(std::strlen(picture)), text);
    tk::must(kit.begin_form(window, 3, 3));
    tk::must(kit.add_button(1, " OK ", {2, 6}, 0x32, 0x1E, 0x1E));
    tk::must(kit.add_button(2, " Cancel ", {12, 6}, 0x32, 0x1E, 0x1E, kAltC));
    tk::must(kit.add_field(3, {1, 1}, picture, buffer, {0x2F, 0x2F}, options, 0x2F, '_'));
  }

  tk::FormEvent key(std::uint16_t code) {
    machine.keyboard.push(code);
    return kit.poll_form();
  }
  // Every poll, one key each, written "item,chosen,key".
  std::string keys(std::initializer_list<std::uint16_t> codes) {
    std::string out;
    for (const std::uint16_t c : codes) {
      if (!out.empty()) out += ' ';
      out += describe(key(c));
    }
    return out;
  }
  tk::FormEvent mouse(pc::MouseEvent::Kind kind, int x, int y,
                      pc::MouseButton button = pc::MouseButton::Left) {
    machine.mouse.move_to(x, y);
    machine.mouse.push({kind, button, x, y});
    return kit.poll_form();
  }
  static std::string describe(const tk::FormEvent& e) {
    char s[32];
    std::snprintf(s, sizeof s, "%d,%d,%04X", e.item, e.chosen, e.key);
    return s;
  }
  // The background colour of the first label cell of a button at x (its label row is y 112).
  int label_background(int x) const { return machine.display.pixel(x + 8 + 1, 112 + 1); }

  int window = 0;
  char buffer[40] = {};
};

constexpr int kOkX = 24, kCancelX = 104, kButtonY = 98;  // top-left pixels of the buttons

std::vector<std::uint16_t> typed(const char* text) {
  std::vector<std::uint16_t> codes;
  for (const char* p = text; *p != 0; ++p)
    codes.push_back(pc::keyboard_character(static_cast<std::uint8_t>(*p)));
  return codes;
}

TEST(Form, EventsOfOnePollEach) {
  struct Case {
    std::initializer_list<std::uint16_t> keys;
    const char* events;
  };
  const Case cases[] = {
      // Tab and Shift+Tab move the focus, wrapping, and are not reported.
      {{bios::Tab, bios::Tab, bios::Tab}, "1,0,0000 2,0,0000 3,0,0000"},
      {{bios::ShiftTab, bios::ShiftTab, bios::ShiftTab}, "2,0,0000 1,0,0000 3,0,0000"},
      // Enter finishes the field; keys the field does not use are reported.
      {{bios::Enter}, "3,1,000D"},
      {{bios::Esc, bios::F1, bios::PageDown, bios::PageUp, bios::Up},
       "3,0,001B 3,0,3B00 3,0,5100 3,0,4900 3,0,4800"},
      {{pc::keyboard_character('x'), pc::keyboard_character('7')}, "3,0,0000 3,0,0000"},
      // Enter or Space presses the focused button; other keys are reported.
      {{bios::Tab, bios::Enter}, "1,0,0000 1,1,000D"},
      {{bios::Tab, bios::Space}, "1,0,0000 1,1,0020"},
      {{bios::Tab, pc::keyboard_character('x'), bios::Esc, bios::F10},
       "1,0,0000 1,0,0078 1,0,001B 1,0,4400"},
      // A hot key presses its button wherever the focus is.
      {{kAltC}, "2,1,2E00"},
  };
  for (const Case& c : cases) {
    FormRig rig;
    EXPECT_EQ(rig.keys(c.keys), c.events);
  }
}

TEST(Form, LetterHotKeyTakesEitherCaseAndEveryEnterPressesTheFocusedButton) {
  Rig rig;
  int window = 0;
  tk::must(rig.kit.select_charset(kSet14));
  tk::must(rig.kit.open_window(window, {1, 1, 60, 12}, 0x02, 0x2F, ""));
  tk::must(rig.kit.begin_form(window, 2, 1));
  tk::must(rig.kit.add_button(1, " OK ", {2, 6}, 0x32, 0x1E, 0x1E));
  tk::must(rig.kit.add_button(2, " Save ", {12, 6}, 0x32, 0x1E, 0x1E, 'S'));
  const auto key = [&](std::uint16_t code) {
    rig.machine.keyboard.push(code);
    return FormRig::describe(rig.kit.poll_form());
  };
  EXPECT_EQ(key(pc::keyboard_character('s')), "2,1,0073");
  EXPECT_EQ(key(bios::ShiftTab), "1,0,0000");
  EXPECT_EQ(key(pc::keyboard_character('S')), "2,1,0053");
  // The keypad's Enter (scan code 0xE0) and Ctrl+M are Enter too; a letter without a button is
  // reported, not taken.
  EXPECT_EQ(key(bios::ShiftTab), "1,0,0000");
  EXPECT_EQ(key(0xE00D), "1,1,000D");
  EXPECT_EQ(key(0x320D), "1,1,000D");
  EXPECT_EQ(key(pc::keyboard_character('x')), "1,0,0078");
}

TEST(Form, FieldEditing) {
  using Keys = std::vector<std::uint16_t>;
  const auto join = [](Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  constexpr std::uint16_t beep = tk::kBeepRefused, keep = tk::kKeepText, ins = tk::kStartInsert;
  struct Case {
    const char* what;
    const char* picture;
    std::uint16_t options;
    const char* start;
    Keys keys;
    const char* text;
    int clicks;
    int cursor;  // picture column of the cursor
  };
  const Case cases[] = {
      {"digits overwrite", "Tel: #####", beep, "", typed("123"), "Tel: 123  ", 0, 8},
      {"letter refused by #", "Tel: #####", beep, "", typed("1a2"), "Tel: 12   ", 1, 7},
      {"blank refused by #", "Tel: #####", beep, "", typed(" "), "Tel:      ", 1, 5},
      {"no room after the last", "Tel: #####", beep, "", typed("123456"), "Tel: 12345", 1, 10},
      {"refused silently", "Tel: #####", 0, "", typed("a"), "Tel:      ", 0, 5},
      {"} stores upper case", "}}}}}", beep, "", typed("ab1\x82~"), "AB1\x82~", 0, 5},
      {"} refuses only past the last position", "}}", beep, "", typed("abc"), "AB", 1, 2},
      {"* keeps the case", "*****", beep, "", typed("aB c"), "aB c ", 0, 4},
      {"* refuses DEL", "*****", beep, "", typed("\x7F"), "     ", 1, 0},
      {"% takes digits and separators only", "%%%%%%%%%", beep, "", typed("(1a) 2-3.+/"),
       "(1) 2-3.+", 2, 9},
      {"text blanked without keep", "Tel: #####", beep, "     999", {}, "Tel:      ", 0, 5},
      {"kept text, literals from the picture",
       "Tel: #####",
       beep | keep,
       "XXXXX12345",
       {},
       "Tel: 12345",
       0,
       5},
      {"insert", "Tel: #####", beep | ins, "", join(typed("13"), join({bios::Left}, typed("2"))),
       "Tel: 123  ", 0, 7},
      {"insert when full refused", "Tel: #####", beep | ins | keep, "     12345", typed("9"),
       "Tel: 12345", 1, 5},
      {"insert never pushes into a position that refuses", "*#", beep | ins | keep, "A ",
       typed("5"), "A ", 1, 0},
      {"Insert toggles", "Tel: #####", beep, "",
       join(typed("13"), join({bios::Left, bios::Insert}, typed("2"))), "Tel: 123  ", 0, 7},
      {"overwrite after Home", "Tel: #####", beep | keep, "     123",
       join({bios::Home}, typed("9")), "Tel: 923  ", 0, 6},
      {"End goes past the last character", "Tel: #####", beep | keep, "     12",
       join({bios::End}, typed("9")), "Tel: 129  ", 0, 8},
      {"Delete", "Tel: #####", beep | keep, "     12345", {bios::Delete}, "Tel: 2345 ", 0, 5},
      {"Backspace",
       "Tel: #####",
       beep | keep,
       "     12345",
       {bios::End, bios::Backspace},
       "Tel: 1234 ",
       0,
       9},
      {"Backspace at the start refused",
       "Tel: #####",
       beep | keep,
       "     12345",
       {bios::Backspace},
       "Tel: 12345",
       1,
       5},
      {"Left at the start, Right at the end refused",
       "Tel: ##",
       beep | keep,
       "     12",
       {bios::Left, bios::End, bios::Right},
       "Tel: 12",
       2,
       7},
      {"Right and Left move",
       "Tel: ###",
       beep,
       "",
       {bios::Right, bios::Right, bios::Left},
       "Tel:    ",
       0,
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormRig rig(c.picture, c.options, c.start);
    for (const std::uint16_t k : c.keys) {
      const tk::FormEvent e = rig.key(k);
      EXPECT_EQ(rig.describe(e), "3,0,0000");
    }
    if (c.keys.empty()) tk::must(rig.kit.move_focus(3));  // shows the form without a poll
    EXPECT_EQ(std::string(rig.buffer), c.text);
    EXPECT_EQ(rig.machine.speaker.log().size(), static_cast<std::size_t>(2 * c.clicks));
    const pc::TextCursor& cursor = rig.machine.display.cursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.x, 16 + 8 * c.cursor);
  }
}

TEST(Form, RefusedKeySoundsTheClick) {
  FormRig rig;
  rig.key(pc::keyboard_character('a'));
  EXPECT_EQ(rig.tones(), "785/1 698/1");
}

TEST(Form, FieldShowsFillCharacterAndReadsBack) {
  FormRig rig("Telephone Number: #######", tk::kBeepRefused | tk::kKeepText,
              "                  42 7");
  rig.key(bios::Esc);
  EXPECT_EQ(rig.row(14, 2).substr(2, 25), "Telephone Number: 42_7___");
}

TEST(Form, ItemsAreDrawnAtTheFirstPollWithTheSetCurrentWhenAdded) {
  FormRig rig;
  tk::must(
      rig.kit.select_charset(tk::kBuiltInSet));  // after adding: the buttons stay in 8 x 14 cells
  EXPECT_EQ(rig.row(14, 8).substr(4, 4), "    ");
  rig.key(bios::Esc);
  EXPECT_EQ(rig.row(14, 8).substr(4, 4), " OK ");
  EXPECT_EQ(rig.row(14, 7).substr(3, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(rig.row(14, 2).substr(2, 10), "Tel: _____");
}

TEST(Form, MovingTheFocusBeforeTheFirstPollShowsTheForm) {
  FormRig rig;
  EXPECT_EQ(rig.kit.move_focus(1), 0);
  EXPECT_EQ(rig.row(14, 8).substr(4, 4), " OK ");
  EXPECT_EQ(rig.kit.focus(), 1);
  EXPECT_FALSE(rig.machine.display.cursor().visible);
  EXPECT_EQ(rig.kit.move_focus(3), 0);
  EXPECT_TRUE(rig.machine.display.cursor().visible);
  EXPECT_EQ(rig.kit.move_focus(4), tk::kErrorArgument);
}

TEST(Form, FocusedButtonIsBrighterAndHeldButtonInverted) {
  FormRig rig;
  rig.key(bios::Tab);  // focus on " OK "
  EXPECT_EQ(rig.label_background(kOkX), 1);
  int fg_ok = 0, fg_cancel = 0;
  for (int y = 112; y < 126; ++y)
    for (int x = kOkX + 16; x < kOkX + 24; ++x) fg_ok += rig.machine.display.pixel(x, y) == 15;
  for (int y = 112; y < 126; ++y)
    for (int x = kCancelX + 16; x < kCancelX + 24; ++x)
      fg_cancel += rig.machine.display.pixel(x, y) == 14;
  EXPECT_GT(fg_ok, 10);      // the focused O in white
  EXPECT_GT(fg_cancel, 10);  // the C of the other in its own yellow
  rig.mouse(pc::MouseEvent::Kind::Press, kCancelX + 20, kButtonY + 20);
  EXPECT_EQ(rig.kit.focus(), 2);
  EXPECT_EQ(rig.label_background(kCancelX), 14);  // 0x1E inverted: 0xE1
}

TEST(Form, MousePressAndReleaseOverAButtonChoosesIt) {
  FormRig rig;
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Press, kOkX + 10, kButtonY + 5)),
            "1,0,0000");
  EXPECT_EQ(rig.label_background(kOkX), 14);
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Release, kOkX + 40, kButtonY + 40)),
            "1,1,0000");
  EXPECT_EQ(rig.label_background(kOkX), 1);
}

TEST(Form, DragOffAndReleaseChoosesNothing) {
  FormRig rig("Tel: #####", tk::kBeepRefused, "", "wait 1\nwait 1\n");
  rig.mouse(pc::MouseEvent::Kind::Press, kCancelX + 5, kButtonY + 5);
  EXPECT_EQ(rig.label_background(kCancelX), 14);
  rig.machine.mouse.move_to(300, 300);  // off it, still held: it shows normal again
  EXPECT_EQ(rig.describe(rig.kit.poll_form()), "2,0,0000");
  EXPECT_EQ(rig.label_background(kCancelX), 1);
  rig.machine.mouse.move_to(kCancelX + 5, kButtonY + 5);  // back on: pressed again
  rig.kit.poll_form();
  EXPECT_EQ(rig.label_background(kCancelX), 14);
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Release, 300, 300)), "2,0,0000");
  EXPECT_EQ(rig.label_background(kCancelX), 1);
}

TEST(Form, ClicksOnOtherThingsMoveTheFocusOrNothing) {
  FormRig rig;
  rig.key(bios::Tab);
  // On the field: the focus goes there and the cursor to the edit position clicked.
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Press, 16 + 7 * 8 + 3, 30)), "3,0,0000");
  EXPECT_EQ(rig.machine.display.cursor().x, 16 + 7 * 8);
  // On a literal: the first edit position after it.
  rig.mouse(pc::MouseEvent::Kind::Press, 16 + 1 * 8, 30);
  EXPECT_EQ(rig.machine.display.cursor().x, 16 + 5 * 8);
  // Outside every item, the right button, a release with nothing held: nothing happens.
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Press, 400, 150)), "3,0,0000");
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Press, kOkX + 5, kButtonY + 5,
                                   pc::MouseButton::Right)),
            "3,0,0000");
  EXPECT_EQ(rig.describe(rig.mouse(pc::MouseEvent::Kind::Release, kOkX + 5, kButtonY + 5)),
            "3,0,0000");
}

TEST(Form, ScriptedClickPressesThenChoosesOnTheNextPoll) {
  FormRig rig("Tel: #####", tk::kBeepRefused, "",
              "click " + std::to_string(kOkX + 8) + " " + std::to_string(kButtonY + 14) + "\n");
  EXPECT_EQ(rig.describe(rig.kit.poll_form()), "1,0,0000");
  EXPECT_EQ(rig.describe(rig.kit.poll_form()), "1,1,0000");
}

TEST(Form, TextCursorFollowsTheFocusedFieldOnly) {
  FormRig rig("Tel: #####", tk::kBeepRefused);
  rig.key(pc::keyboard_character('4'));
  pc::TextCursor c = rig.machine.display.cursor();
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.x, 16 + 6 * 8);
  EXPECT_EQ(c.y, 28);
  EXPECT_EQ(c.first_row, 12);  // overwrite: the foot of the cell
  EXPECT_EQ(c.last_row, 13);
  rig.key(bios::Insert);
  c = rig.machine.display.cursor();
  EXPECT_EQ(c.first_row, 7);  // insert: the lower half
  rig.key(bios::Tab);
  EXPECT_FALSE(rig.machine.display.cursor().visible);
  rig.key(bios::ShiftTab);
  EXPECT_TRUE(rig.machine.display.cursor().visible);
  EXPECT_EQ(rig.machine.display.cursor().x, 16 + 5 * 8);  // back at the first edit position
  rig.kit.end_form();
  EXPECT_FALSE(rig.machine.display.cursor().visible);
}

TEST(Form, ClosingItsWindowOrBeginningAnotherEndsTheForm) {
  {
    FormRig rig;
    rig.key(bios::Esc);
    rig.kit.close_window(rig.window);
    EXPECT_FALSE(rig.machine.display.cursor().visible);
    EXPECT_EQ(rig.kit.focus(), 0);
    EXPECT_EQ(rig.describe(rig.key(bios::Enter)), "0,0,000D");
  }
  {
    FormRig rig;
    rig.key(bios::Esc);
    EXPECT_EQ(rig.kit.begin_form(rig.window, 1, 1), 0);
    EXPECT_FALSE(rig.machine.display.cursor().visible);
    EXPECT_EQ(rig.kit.begin_form(rig.window, 1, 2), tk::kErrorArgument);
  }
}

TEST(Form, ButtonsNormalFocusedAndHeldGolden) {
  Rig rig;
  tk::must(rig.kit.select_charset(kSet14));
  int w = 0;
  tk::must(rig.kit.open_window(w, {5, 3, 60, 14}, 0x02, 0x2F, " BUTTONS "));
  tk::must(rig.kit.begin_form(w, 2, 2));
  tk::must(rig.kit.add_button(1, " normal ", {2, 2}, 0x32, 0x1E, 0x1E));
  tk::must(rig.kit.add_button(2, " focused ", {16, 2}, 0x32, 0x1E, 0x1E));
  tk::must(rig.kit.move_focus(2));
  // Unframed and white-on-blue buttons, as the small dialogs have them.
  rig.kit.end_form();
  tk::must(rig.kit.begin_form(w, 2, 1));
  tk::must(rig.kit.add_button(1, " OK ", {2, 7}, 0x02, 0x1F, 0x1F));
  tk::must(rig.kit.add_button(2, " plain ", {16, 8}, 0x00, 0x1F, 0x1F));
  tk::must(rig.kit.move_focus(1));
  rig.kit.end_form();
  // The held one: pressed with the mouse and not let go.
  tk::must(rig.kit.begin_form(w, 1, 1));
  tk::must(rig.kit.add_button(1, " held ", {32, 2}, 0x32, 0x1E, 0x1E));
  const int x = (5 + 32) * 8 + 12, y = (3 + 2) * 14 + 20;
  rig.machine.mouse.push({pc::MouseEvent::Kind::Press, pc::MouseButton::Left, x, y});
  rig.kit.poll_form();
  tktest::expect_golden(rig.machine.display, "buttons");
}

// Keys and mouse actions waiting together are handled in the order they arrived, whichever
// queue holds them.
TEST(Form, KeysAndMouseActionsInTheOrderTheyArrived) {
  using Kind = pc::MouseEvent::Kind;
  const int x = kCancelX + 8, y = kButtonY + 14;
  {
    // Tab moves the focus to " OK " before the click on " Cancel " comes.
    FormRig rig;
    rig.machine.keyboard.push(bios::Tab);
    rig.machine.mouse.push({Kind::Press, pc::MouseButton::Left, x, y});
    rig.machine.mouse.push({Kind::Release, pc::MouseButton::Left, x, y});
    rig.machine.keyboard.push(bios::Enter);
    std::string events;
    for (int i = 0; i < 4; ++i) events += FormRig::describe(rig.kit.poll_form()) + " ";
    EXPECT_EQ(events, "1,0,0000 2,0,0000 2,1,0000 2,1,000D ");
  }
  {
    // The click comes first: the Enter typed after it presses the button it left the focus on.
    FormRig rig;
    rig.machine.mouse.push({Kind::Press, pc::MouseButton::Left, kOkX + 8, y});
    rig.machine.mouse.push({Kind::Release, pc::MouseButton::Left, kOkX + 8, y});
    rig.machine.keyboard.push(bios::Tab);
    std::string events;
    for (int i = 0; i < 3; ++i) events += FormRig::describe(rig.kit.poll_form()) + " ";
    EXPECT_EQ(events, "1,0,0000 1,1,0000 2,0,0000 ");
  }
}

TEST(Form, FieldInBothModesGolden) {
  for (const bool insert : {false, true}) {
    Rig rig;
    tk::must(rig.kit.select_charset(kSet14));
    int w = 0;
    tk::must(rig.kit.open_window(w, {5, 3, 50, 9}, 0x01, 0xF1, ""));
    tk::must(rig.kit.draw_box(w, {2, 1, 30, 3}, 0xB2, 0x2F));
    char buffer[26] = {};
    tk::must(rig.kit.begin_form(w, 1, 1));
    tk::must(rig.kit.add_field(1, {3, 2}, "Telephone Number: #######", buffer, {0x2F, 0x2E},
                               tk::kBeepRefused | (insert ? tk::kStartInsert : 0), 0x2F, '_'));
    for (const std::uint16_t k : typed("4247")) {
      rig.machine.keyboard.push(k);
      rig.kit.poll_form();
    }
    rig.machine.keyboard.push(bios::Left);
    rig.kit.poll_form();
    EXPECT_EQ(std::string(buffer), "Telephone Number: 4247   ");
    tktest::expect_golden(rig.machine.display, insert ? "field_insert" : "field_overwrite");
  }
}

}  // namespace
