#pragma once
// The program's life: start-up, the main menu, and the one way out through shut_down.

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "engine/keypad.hpp"
#include "output/output.hpp"
#include "pc/machine.hpp"
#include "screens/help.hpp"
#include "screens/main_menu.hpp"
#include "screens/session.hpp"
#include "screens/work_screen.hpp"
#include "toolkit/toolkit.hpp"

namespace ks {

inline constexpr std::string_view kKeyword = "TALLPINE";

// Indexed by ExitCode.
inline constexpr std::array<std::string_view, 5> ExitMessages = {
    "KeypadSpell, version 1.6, telephone keypad words for the EGA/VGA screen\n"
    "Normal Termination - - have a nice day!",
    "Sorry, but an EGA or VGA adapter is required to run this demo.",
    "not enough memory",
    "",
    "",
};

class Program {
 public:
  Program(pc::Machine& machine, std::ostream& out);

  // The whole run: the keyword check (the first argument that is not an option), start-up, the
  // main menu and shut-down. Returns the exit status.
  int run(const std::optional<std::string>& keyword);

  void start_up();
  // Gives the display back, writes the message of `code` and ends the run with that status.
  // Never returns: it unwinds to run(), the one place where the program ends.
  [[noreturn]] void shut_down(int code);

  std::int16_t ExitCode = 0;

  pc::Machine& machine;
  tk::Toolkit toolkit;
  Keypad keypad;
  Session session;  // holds write_protected and the screens' state
  HelpScreens help;
  WorkScreen work_screen;
  MainMenu main_menu;
  Output output;

 private:
  std::ostream& out_;
};

}  // namespace ks
