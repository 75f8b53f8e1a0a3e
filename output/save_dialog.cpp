// Saving the list: the file-name dialog and the message box of a refused or failed save.

#include <iostream>

#include "output/output.hpp"
#include "pc/cp437.hpp"
#include "pc/keyboard.hpp"
#include "pc/message.hpp"
#include "screens/colours.hpp"
#include "screens/resources.hpp"

namespace ks {

void Output::show_save_message() {
  show_save_message(s_.write_protected == 1 ? kWriteProtectedMessage : kCantOpenMessage);
}

void Output::show_save_message(std::string_view text) {
  tk::Toolkit& tk = s_.toolkit;
  work_.close_work_windows();
  tk::must(tk.select_charset(PlainSet));
  tk::must(tk.open_window(MessageBox, {25, 8, 43, 14}, frame::DoubleExploding, colour::Alert, ""));
  // 17 columns inside: the write-protected text wraps into two lines.
  tk::must(tk.write_text(MessageBox, {1, 0}, text, colour::Alert));
  tk::must(tk.begin_form(MessageBox, 1, 1));
  tk::must(tk.add_button(1, "  OK  ", {4, 2}, frame::Double, colour::DialogButton,
                         colour::DialogButton));
  // Only Enter or OK closes the box; Esc and every other key are ignored.
  tk.run_dialog([](const tk::FormEvent& e) {
    const bool ok = (e.chosen == 0 && e.key == pc::key::Enter) || (e.chosen == 1 && e.item == 1);
    return ok ? 1 : tk::kDialogWait;
  });
  tk.end_form();
  tk.close_window(MessageBox);
}

void Output::save_list() {
  if (s_.write_protected == 1) {
    show_save_message();
    return;
  }
  if (s_.engine.EntryText[0] == '\0') return;

  tk::Toolkit& tk = s_.toolkit;
  tk::must(tk.select_charset(PlainSet));
  tk::must(tk.open_window(SaveDialog, {10, 11, 50, 20}, frame::DoubleExploding, colour::Entry, ""));
  tk::must(tk.begin_form(SaveDialog, 3, 3));
  tk::must(tk.add_button(1, " Save ", {8, 4}, frame::DoubleShadow, colour::DialogButton,
                         colour::DialogButton));
  tk::must(tk.add_button(2, " Cancel ", {21, 4}, frame::DoubleShadow, colour::DialogButton,
                         colour::DialogButton));
  tk::must(tk.add_field(3, {1, 1}, " File Name : **************", FileNameFieldText.data(),
                        {colour::Entry, colour::Entry}, 0x01A5, colour::Entry, '_'));
  // Esc or Cancel closes the dialog; Save, or Enter in the field once a name is typed, saves.
  constexpr int kSave = 1, kCancel = 2, kNameField = 3;
  const int choice = tk.run_dialog([this](const tk::FormEvent& e) {
    if (e.key == pc::key::Esc) return kCancel;
    if (e.chosen == 1 && e.item == kNameField && e.key == pc::key::Enter)
      return std::string_view(FileNameFieldText.data(), kFieldLength) == kEmptyFileNameField
                 ? tk::kDialogWait
                 : kSave;
    if (e.chosen == 1 && (e.item == kSave || e.item == kCancel)) return static_cast<int>(e.item);
    return tk::kDialogWait;
  });
  if (choice == kSave) {
    save_named_file();
    return;
  }
  close_save_dialog();
}

// The save itself; any failure is told over the still open dialog, which then closes.
void Output::save_named_file() {
  const std::string name = typed_file_name(FileNameFieldText);
  const std::string content =
      spelling() ? compose_spelling_file(s_.spelling.number(), s_.spelling.count_text(),
                                         s_.spelling.spellings())
                 : compose_save_file(s_.engine);
  const SaveOutcome outcome = write_save_file(name, content, *save_io);
  // The screen says what the original said; standard error says where and why.
  if (outcome != SaveOutcome::Saved) {
    pc::message(std::cerr,
                "cannot save " + pc::escaped_for_message(name, 200) + ": " + save_io->failure);
  }
  switch (outcome) {
    case SaveOutcome::Saved:
      break;
    case SaveOutcome::CantOpen:
      show_save_message(kCantOpenMessage);
      break;
    case SaveOutcome::CantWrite:
      show_save_message(kCantWriteMessage);
      break;
  }
  close_save_dialog();
}

void Output::close_save_dialog() {
  s_.toolkit.end_form();
  s_.toolkit.close_window(SaveDialog);
  tk::must(s_.toolkit.select_charset(BoldSet));
}

}  // namespace ks
