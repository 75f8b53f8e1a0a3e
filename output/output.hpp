#pragma once
// The output commands of the work screen: saving the list to a file, the printed report, and the
// printer test and keyboard drain they share.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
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

// The system calls through which a save file's bytes go. A test replaces them to make the disk
// fill up or the close fail; the program uses the real ones.
class SaveIo {
 public:
  virtual ~SaveIo() = default;
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
};

enum class SaveOutcome : std::uint8_t {
  Saved,
  CantOpen,   // the name cannot be created or written (no such folder, read-only, no name)
  CantWrite,  // the bytes could not all be stored (a full disk, an I/O error)
};

// The save file's bytes: the header, the 75-dash rule, the results eight to a line, the closing
// sequence and the rule again, every line ended by CR LF.
std::string compose_save_file(const Engine& engine);

// Stores `content` as the file `name` (relative to the current directory). A symbolic link is
// followed to the file it names. A regular file is written beside its target and renamed into
// place only when every byte is on the disk, so a failed save leaves an existing file exactly as
// it was and no partial file behind. Where that cannot work for an existing, writable file (its
// folder is not writable, the disk has room for one copy only, it has other hard links, or the
// copy could not keep its owner) the file is rewritten in place, its previous content kept in
// memory and written back if the new one cannot be stored whole. Either way the file keeps its
// owner, group, permissions and links. A device or a FIFO is written directly.
SaveOutcome write_save_file(const std::string& name, std::string_view content, SaveIo& io);

// The name typed in the 14 name positions of the field: its trailing blanks dropped, its code
// page 437 characters given as UTF-8.
std::string typed_file_name(const std::array<char, 28>& field);

class Output {
 public:
  Output(Session& session, WorkScreen& work) : s_(session), work_(work) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void save_list();
  void print_list();

  // One line of up to nine results; true when the list was found finished in this call.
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

  // Windows of the output commands.
  int SaveDialog = 0;
  int MessageBox = 0;
  int PrinterDialog = 0;
  int ProgressWindow = 0;

  // The report in progress.
  std::int16_t page_number = 0;
  std::int16_t page_line_count = 0;
  std::int16_t report_index = 0;

 private:
  void close_save_dialog();
  void save_named_file();
  void show_progress_window();
  void write_counter();
  // Sends bytes to the printer unless a write of this line has failed already; a failure drops
  // the rest of the line and makes the next readiness test show the not-ready dialog.
  void send(std::string_view bytes);

  Session& s_;
  WorkScreen& work_;
  SaveIo system_io_;
  bool write_failed_ = false;  // a printer write failed since the last readiness test
  bool dialog_shown_ = false;  // the last wait_for_printer showed its dialog
};

}  // namespace ks
