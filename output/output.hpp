#pragma once
// The output commands of the work screen: the save dialog, the printed report with its progress
// window, and the printer test and keyboard drain they share. The bytes they write are made in
// save_file.hpp and report_format.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "output/report_format.hpp"
#include "output/save_file.hpp"
#include "screens/session.hpp"
#include "screens/work_screen.hpp"

namespace ks {

// The texts of the save message box.
inline constexpr std::string_view kWriteProtectedMessage = "WRITE PROTECTED  NO SAVE ALLOWED";
inline constexpr std::string_view kCantOpenMessage = "Can't open file";
inline constexpr std::string_view kCantWriteMessage = "Can't write file";

// The file-name field as it stands when no name was typed: the prompt and 14 blanks.
inline constexpr std::string_view kEmptyFileNameField = " File Name :               ";

// The final messages of the report; each replaces the 24 characters "; press ESCAPE to abort.".
inline constexpr std::string_view kFinishedMessage = ".  Finished! Press a key";
inline constexpr std::string_view kAbortingMessage = ".  Aborting! Press a key";
// The report did not reach the printer whole: a write failed or the target reported an error
// when the job ended (a command that failed, a device that refused the last bytes).
inline constexpr std::string_view kFailedMessage = ".  Failed!   Press a key";

class Output {
 public:
  Output(Session& session, WorkScreen& work) : s_(session), work_(work) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void save_list();
  void print_list();

  // One line of up to nine results (of spellings, in spelling mode, as many as fit); true when
  // the list was found finished in this call.
  bool print_result_line();
  // The page header and the rule.
  void print_page_header();

  bool printer_ready();
  enum class PrinterWait : std::uint8_t { Ready = 0, Cancelled = 1 };
  PrinterWait wait_for_printer();
  void flush_keyboard();
  // The message box with the text that the refusal of a save calls for: the write-protected
  // message while saving is switched off, else "Can't open file".
  void show_save_message();
  // The message box with a given text ("Can't write file" after a failed write).
  void show_save_message(std::string_view text);

  // " File Name : " and the 14 name positions; 27 blanks at start, kept for the whole run.
  std::array<char, 28> FileNameFieldText = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  // Where the save file's bytes go; a test may put in one that fails.
  SaveIo* save_io = &system_io_;

  // Windows of the output commands: 0 until first opened.
  struct Handles {
    int SaveDialog, MessageBox, PrinterDialog, ProgressWindow;
  };
  Handles handles() const { return {SaveDialog, MessageBox, PrinterDialog, ProgressWindow}; }

  // The report in progress.
  std::int16_t page_number = 0;
  std::int16_t page_line_count = 0;
  std::int16_t report_index = 0;

 private:
  int SaveDialog = 0;
  int MessageBox = 0;
  int PrinterDialog = 0;
  int ProgressWindow = 0;
  // Spelling mode: the save and the report list its spellings.
  bool spelling() const;
  int listed_count() const;
  bool print_spelling_line();
  void close_save_dialog();
  void save_named_file();
  void show_progress_window();
  void write_counter();
  // The report, piece by piece, until it is finished or stopped (its final message) or the user
  // cancels it (nothing).
  std::optional<std::string_view> send_report();
  // Sends one piece of the report; when its bytes did not all get through, puts the page, line
  // and result counts back as they were before it (for a command started again, on a new page)
  // and returns false, so that Try Again sends it again: to the same printer from the first
  // byte it did not take, to a command started again whole.
  bool sent_whole(const std::function<void()>& piece, bool page_end = false);
  void end_page();
  // Ends the job, shows the final message and waits for a key.
  void finish_report(std::string_view final_message);
  // Sends bytes to the printer unless a write of this line has failed already; a failure drops
  // the rest of the line and makes the next readiness test show the not-ready dialog. Bytes of
  // a piece sent again that the printer took the first time are passed over.
  void send(std::string_view bytes);

  Session& s_;
  WorkScreen& work_;
  SaveIo system_io_;
  bool write_failed_ = false;    // a printer write failed since the last readiness test
  std::size_t resume_ = 0;       // bytes of the piece that failed that the printer took
  std::size_t skip_ = 0;         // of those, the ones the piece under way has still to pass over
  std::size_t piece_taken_ = 0;  // bytes of the piece under way that the printer has taken
  bool dialog_shown_ = false;    // the last wait_for_printer showed its dialog
};

}  // namespace ks
