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

  int HelpBackdrop = 0;
  int HelpWindow = 0;
  int KeypadWindow = 0;
  bool LeaveHelp = false;

 private:
  void show_help_page_two();
  Session& s_;
};

}  // namespace ks
