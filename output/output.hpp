#pragma once
// The output commands of the work screen: saving the list to a file, the printed report, and the
// printer test and keyboard drain they share.

#include <array>

#include "screens/session.hpp"
#include "screens/work_screen.hpp"

namespace ks {

class Output {
 public:
  Output(Session& session, WorkScreen& work) : s_(session), work_(work) {}

  void save_list();
  void print_list();

  bool printer_ready();
  enum class PrinterWait : std::uint8_t { Ready = 0, Cancelled = 1 };
  PrinterWait wait_for_printer();
  void flush_keyboard();
  void show_save_message();

  // " File Name : " and the 14 name positions; 27 blanks at start, kept for the whole run.
  std::array<char, 28> FileNameFieldText = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

 private:
  Session& s_;
  WorkScreen& work_;
};

}  // namespace ks
