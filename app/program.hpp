#pragma once
// The program's life: start-up, the main menu, and the one way out through shut_down.

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "engine/engine.hpp"
#include "output/output.hpp"
#include "pc/machine.hpp"
#include "screens/help.hpp"
#include "screens/main_menu.hpp"
#include "screens/session.hpp"
#include "screens/work_screen.hpp"
#include "toolkit/toolkit.hpp"

namespace ks {

inline constexpr std::string_view kKeyword = "TALLPINE";

// Indexed by ExitCode. KEYPADSPELL_VERSION is the project's, given by the build (CMakeLists.txt).
inline constexpr std::array<std::string_view, 5> ExitMessages = {
    "KeypadSpell, version " KEYPADSPELL_VERSION
    ", telephone keypad words for the EGA/VGA screen\n"
    "Normal Termination - - have a nice day!",
    "Sorry, but an EGA or VGA adapter is required to run this demo.",
    "not enough memory",
    "",
    "",
};

// Sets aside, in the emulated conventional memory, the working memory that start-up has always
// taken, block by block in the same order: ScratchLine1, ScratchLine2, EntryFieldText, one block
// per result slot (slot 0 first), and the sort's work stack. False as soon as one does not fit;
// the blocks obtained are kept. The engine keeps its own copies; these blocks only hold the place
// that the program needs, so that a machine with too little memory ends as it always did.
bool reserve_working_memory(pc::Memory& memory, const Keypad& keypad);

class Program {
 public:
  // `dictionary`, when given, marks the results that read as its words; `spelling_dictionary`,
  // when given, offers spelling mode with its words (and on its keypad).
  Program(pc::Machine& machine, std::ostream& out, const Keypad& keypad = ClassicKeypad,
          const Dictionary* dictionary = nullptr, const Dictionary* spelling_dictionary = nullptr);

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
  Engine engine;
  Session session;  // holds write_protected and the screens' state
  HelpScreens help;
  WorkScreen work_screen;
  MainMenu main_menu;
  Output output;

 private:
  std::ostream& out_;
};

}  // namespace ks
