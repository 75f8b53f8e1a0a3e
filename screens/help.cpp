#include "screens/help.hpp"

#include <cstddef>
#include <cstdint>

#include "pc/keyboard.hpp"
#include "screens/colours.hpp"
#include "screens/help_text.hpp"
#include "screens/resources.hpp"

namespace ks {
namespace {

constexpr tk::Rect kBackdropCorners{1, 1, 80, 25};
constexpr tk::Rect kHelpCorners{4, 2, 77, 23};
constexpr tk::Rect kKeypadCorners{35, 6, 71, 16};
constexpr int kHelpInteriorRows = 20;
constexpr std::string_view kHelpTitle = " H E L P ";

// Both pages put their two buttons at the same places in the help window.
constexpr int kButtonRow = 16;
constexpr int kEscapeColumn = 35;
constexpr int kTurnColumn = 54;
constexpr int kEscapeItem = 1;
constexpr int kTurnItem = 2;

// What one poll of a help page asks for.
enum class Step : std::uint8_t {
  Nothing,  // nothing happened, or an item number the page does not have
  Refuse,   // a key the page does not use: the click, and the page stays
  Turn,     // to the other page
  Leave,    // out of help
};

// The same on both pages but for the key that turns: PageDown on page 1, PageUp on page 2.
// A key that turns the other way only clicks, as any key the page does not use.
Step step_for(const tk::FormEvent& event, std::uint16_t turn_key) {
  if (event.chosen != 0) {
    if (event.item == kEscapeItem) return Step::Leave;
    if (event.item == kTurnItem) return Step::Turn;
    return Step::Nothing;
  }
  if (event.key == 0) return Step::Nothing;
  if (event.key == turn_key) return Step::Turn;
  if (event.key == pc::key::Esc) return Step::Leave;
  return Step::Refuse;
}

// Polls the form until the user turns the page or leaves; refused keys click. The pointer is
// already shown, and keys typed before the page are taken as they come.
Step run_page(tk::Toolkit& kit, std::uint16_t turn_key) {
  return static_cast<Step>(kit.run_dialog(
      [turn_key](const tk::FormEvent& e) {
        const Step step = step_for(e, turn_key);
        if (step == Step::Turn || step == Step::Leave) return static_cast<int>(step);
        return step == Step::Refuse ? tk::kDialogRefuse : tk::kDialogWait;
      },
      {.flush_typed_keys = false, .show_pointer = false}));
}

void add_help_button(tk::Toolkit& kit, int item, std::string_view label, int column) {
  tk::must(kit.add_button(item, label, {column, kButtonRow}, frame::DoubleShadow, colour::Panel,
                          colour::Panel));
}

}  // namespace

int HelpScreens::text_group() const {
  switch (s_.ConversionMode) {
    case Mode::NumberToWords:
    case Mode::WordToNumber:
    case Mode::Spelling:
      return static_cast<int>(s_.ConversionMode);
  }
  return 0;
}

const Keypad& HelpScreens::keypad() const {
  if (s_.ConversionMode == Mode::Spelling && s_.spelling_dictionary != nullptr)
    return s_.spelling_dictionary->keypad();
  return s_.engine.keypad;
}

void HelpScreens::show_help() {
  tk::Toolkit& kit = s_.toolkit;
  LeaveHelp = false;

  // The backdrop is laid out in the 25-row grid whatever set the caller left current, so that
  // it covers the whole screen.
  tk::must(kit.select_charset(PlainSet));
  tk::must(kit.open_plain_window(HelpBackdrop, kBackdropCorners, colour::HelpBackdrop));
  tk::must(kit.clear_window(HelpBackdrop));
  tk::must(
      kit.open_window(HelpWindow, kHelpCorners, frame::DoubleExploding, colour::Help, kHelpTitle));

  while (true) {
    draw_page_one();
    const Step step = run_page(kit, pc::key::PageDown);
    kit.click_sound();
    kit.end_form();
    if (step == Step::Leave) break;
    show_help_page_two();
    if (LeaveHelp) break;
  }

  kit.close_window(HelpWindow);
  kit.close_window(KeypadWindow);
  kit.close_window(HelpBackdrop);
}

void HelpScreens::draw_page_one() {
  tk::Toolkit& kit = s_.toolkit;
  tk::must(kit.select_charset(PlainSet));
  // Scrolling the whole interior away also blanks whatever page 2 left in the window.
  tk::must(kit.scroll_window(HelpWindow, kHelpInteriorRows, 0));
  const std::size_t first = static_cast<std::size_t>(text_group()) * HelpIntroLines;
  const bool modern = keypad().carries('Q');
  for (std::size_t i = 0; i < HelpIntroLines; ++i) {
    std::string_view line = HelpIntroText[first + i];
    if (text_group() == 1 && i == HelpIntroCountLine && modern) line = HelpIntroCountModern;
    if (text_group() == 1 && i == HelpIntroMarksLine && s_.dictionary != nullptr)
      line = HelpIntroMarks;
    tk::must(kit.write_text(HelpWindow, {1, static_cast<int>(2 * i)}, line, colour::Help));
  }
  for (std::size_t i = 0; i < HelpNoteText.size(); ++i)
    tk::must(kit.write_text(HelpWindow, {1, 16 + static_cast<int>(i)}, HelpNoteText[i],
                            colour::HelpNote));

  tk::must(kit.begin_form(HelpWindow, 2, kTurnItem));
  add_help_button(kit, kEscapeItem, " escape ", kEscapeColumn);
  add_help_button(kit, kTurnItem, " page down ", kTurnColumn);
  kit.show_pointer();
}

void HelpScreens::show_help_page_two() {
  tk::Toolkit& kit = s_.toolkit;
  tk::must(kit.select_charset(PlainSet));
  tk::must(kit.scroll_window(HelpWindow, kHelpInteriorRows, 0));
  const auto& keypad_text = keypad().carries('Q') ? HelpKeypadTextModern : HelpKeypadText;
  tk::must(kit.write_text(HelpWindow, {6, 0}, keypad_text[0], colour::Help));
  tk::must(kit.write_text(HelpWindow, {6, 1}, keypad_text[1], colour::Help));
  for (std::size_t i = 2; i < keypad_text.size(); ++i)
    tk::must(kit.write_text(HelpWindow, {6, static_cast<int>(2 * (i - 1))}, keypad_text[i],
                            colour::Help));

  // The keypad window, its frame, shadow and text are all in the italic set.
  tk::must(kit.select_charset(ItalicSet));
  tk::must(kit.open_window(KeypadWindow, kKeypadCorners, frame::DoubleShadow, colour::Keypad, ""));
  const std::size_t first = static_cast<std::size_t>(text_group()) * HelpModeLines;
  for (std::size_t i = 0; i < HelpModeLines; ++i)
    tk::must(kit.write_text(KeypadWindow, {1, static_cast<int>(2 * i)}, HelpModeText[first + i],
                            colour::Keypad));

  tk::must(kit.begin_form(HelpWindow, 2, kEscapeItem));
  // The buttons take the plain set, the one current when they are added.
  tk::must(kit.select_charset(PlainSet));
  add_help_button(kit, kEscapeItem, " escape ", kEscapeColumn);
  add_help_button(kit, kTurnItem, " page up ", kTurnColumn);
  kit.show_pointer();

  if (run_page(kit, pc::key::PageUp) == Step::Leave) LeaveHelp = true;
  kit.click_sound();
  kit.end_form();
  kit.close_window(KeypadWindow);
}

}  // namespace ks
