#pragma once
// The main menu: the two conversion modes and EXIT in a light-bar menu.

#include <array>
#include <string_view>

#include "screens/session.hpp"
#include "screens/work_screen.hpp"

namespace ks {

inline constexpr std::array<std::string_view, 5> MenuEntries = {
    "MENU", "  NUMBER TO WORD MODE ", "  WORD TO NUMBER MODE ", "", "  EXIT"};
inline constexpr std::array<std::string_view, 5> MenuDescriptions = {
    "", "convert a phone number to words", "convert a word to phone number ", "",
    "       quit this program       "};
// With --words the separator row is a third mode (its description is 31 characters too).
inline constexpr std::string_view SpellingMenuEntry = "  SPELLING MODE";
inline constexpr std::string_view SpellingMenuDescription = "spell a phone number with words";
static_assert(SpellingMenuDescription.size() == MenuDescriptions[1].size());

class MainMenu {
 public:
  MainMenu(Session& session, WorkScreen& work) : s_(session), work_(work) {}

  // Returns when EXIT is chosen.
  void run_main_menu();

  // The entry the light bar stands on: the conversion mode chosen last, or EXIT.
  std::int16_t MenuEntry = 1;

 private:
  int MenuBackdrop = 0;
  int MenuWindow = 0;
  void draw_menu_screen();
  // Spelling mode is offered (with --words).
  bool spelling() const { return s_.spelling_dictionary != nullptr; }
  // The description of the entry the bar stands on, under the menu.
  void write_description();
  Session& s_;
  WorkScreen& work_;
};

}  // namespace ks
