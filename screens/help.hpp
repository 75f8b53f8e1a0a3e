#pragma once
// The two help pages of the mode in use.

#include "screens/session.hpp"

namespace ks {

class HelpScreens {
 public:
  explicit HelpScreens(Session& session) : s_(session) {}

  // Runs help until the user leaves it; the work screen's windows are already closed, and the
  // work screen redraws itself afterwards.
  void show_help();

  // Toolkit handles: 0 until the first visit, then the same handles on every later visit.
  struct Handles {
    int HelpBackdrop, HelpWindow, KeypadWindow;
  };
  Handles handles() const { return {HelpBackdrop, HelpWindow, KeypadWindow}; }

  // Set by page 2 when the user leaves help from there rather than turning back to page 1.
  bool LeaveHelp = false;

 private:
  int HelpBackdrop = 0;
  int HelpWindow = 0;
  int KeypadWindow = 0;
  // Page 2 and its event loop; on return LeaveHelp says whether to leave help.
  void show_help_page_two();
  void draw_page_one();
  // The text group of the mode in force: 1 or 2, and the empty group 0 for anything else, so
  // that a mode the help has no text for shows blank pages rather than reading past the tables.
  int text_group() const;
  // The keypad the mode in force spells on: its table is page 2.
  const Keypad& keypad() const;
  Session& s_;
};

}  // namespace ks
