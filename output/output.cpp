// The printer test and the keyboard drain that saving and printing share.

#include "output/output.hpp"
#include "pc/keyboard.hpp"

#include "screens/colours.hpp"
#include "screens/resources.hpp"

namespace ks {
namespace {

constexpr std::uint16_t kBiosParallelPort = 0x0008;  // BIOS data word: the first port's base

}  // namespace

bool Output::printer_ready() {
  const std::uint16_t base = s_.machine.bios_data_word(kBiosParallelPort);
  // No first parallel port: nothing can be printed, so the printer counts as not ready and the
  // user may cancel from the dialog.
  if (base == 0) return false;
  const std::uint8_t status = s_.machine.port_in(static_cast<std::uint16_t>(base + 1));
  return (status & pc::Printer::kNoError) != 0;
}

void Output::flush_keyboard() {
  while (s_.machine.direct_console_input()) {
  }
}

Output::PrinterWait Output::wait_for_printer() {
  tk::Toolkit& tk = s_.toolkit;
  dialog_shown_ = false;
  for (;;) {
    work_.close_work_windows();
    // A write that failed since the last test counts as the printer having gone off line, even
    // when the target could be opened again at once.
    if (!write_failed_ && printer_ready()) {
      tk.close_window(PrinterDialog);
      tk.select_charset(BoldSet);
      return PrinterWait::Ready;
    }

    dialog_shown_ = true;
    tk.select_charset(PlainSet);
    tk.open_window(PrinterDialog, {25, 8, 55, 14}, frame::DoubleExploding, colour::Alert, "");
    tk.write_text(PrinterDialog, 5, 0, "Printer Not Ready", colour::Alert);
    tk.begin_form(PrinterDialog, 2, 1);
    tk.add_button(1, " Try Again ", 2, 2, frame::Double, colour::DialogButton,
                  colour::DialogButton);
    tk.add_button(2, " Cancel ", 16, 2, frame::Double, colour::DialogButton, colour::DialogButton);
    flush_keyboard();

    bool try_again = false;
    for (;;) {
      const tk::FormEvent event = tk.poll_form();
      if ((event.chosen == 0 && event.key == pc::key::Enter) ||
          (event.chosen == 1 && event.item == 1)) {
        try_again = true;
        break;
      }
      if (event.chosen == 1 && event.item == 2) break;
    }
    tk.end_form();
    tk.close_window(PrinterDialog);
    write_failed_ = false;
    s_.machine.printer.forget_failures();
    if (!try_again) {
      tk.select_charset(BoldSet);
      return PrinterWait::Cancelled;
    }
    work_.redraw();
  }
}

}  // namespace ks
