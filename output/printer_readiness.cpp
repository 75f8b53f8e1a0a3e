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
  return (status & pc::PrinterPort::kNoError) != 0;
}

void Output::flush_keyboard() {
  s_.toolkit.flush_keyboard();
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
      tk::must(tk.select_charset(BoldSet));
      return PrinterWait::Ready;
    }

    dialog_shown_ = true;
    tk::must(tk.select_charset(PlainSet));
    tk::must(
        tk.open_window(PrinterDialog, {25, 8, 55, 14}, frame::DoubleExploding, colour::Alert, ""));
    tk::must(tk.write_text(PrinterDialog, {5, 0}, "Printer Not Ready", colour::Alert));
    tk::must(tk.begin_form(PrinterDialog, 2, 1));
    tk::must(tk.add_button(1, " Try Again ", {2, 2}, frame::Double, colour::DialogButton,
                           colour::DialogButton));
    tk::must(tk.add_button(2, " Cancel ", {16, 2}, frame::Double, colour::DialogButton,
                           colour::DialogButton));
    // Enter, or Try Again chosen, tries again; Cancel cancels; Esc does nothing.
    constexpr int kTryAgain = 1, kCancel = 2;
    const bool try_again = tk.run_dialog(
                               [](const tk::FormEvent& e) {
                                 if ((e.chosen == 0 && e.key == pc::key::Enter) ||
                                     (e.chosen == 1 && e.item == kTryAgain))
                                   return kTryAgain;
                                 if (e.chosen == 1 && e.item == kCancel) return kCancel;
                                 return tk::kDialogWait;
                               },
                               {.flush_typed_keys = true, .show_pointer = false}) == kTryAgain;
    tk.end_form();
    tk.close_window(PrinterDialog);
    write_failed_ = false;
    s_.machine.printer.forget_failures();
    if (!try_again) {
      tk::must(tk.select_charset(BoldSet));
      return PrinterWait::Cancelled;
    }
    work_.redraw();
  }
}

}  // namespace ks
