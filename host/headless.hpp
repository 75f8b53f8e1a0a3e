#pragma once
// The headless back end: no window and no SDL. The clock is virtual (waits take no real time),
// input comes from a script and screenshots go to a folder and to memory.
//
// Script: one command a line, '#' starts a comment.
//   key NAME [N]     a key, N times (Enter, Esc, Tab, ShiftTab, Space, Backspace, Insert, Delete,
//                    Home, End, PageUp, PageDown, Up, Down, Left, Right, F1..F12, or one character)
//   type TEXT        each character of the rest of the line (UTF-8, mapped to code page 437;
//                    malformed UTF-8 or a character the code page lacks stops the script)
//   click X Y        left button pressed and released at screen pixel (X, Y)
//   rclick X Y       the same with the right button
//   wait N           N timer ticks pass with no input
//   shot NAME        at the next wait for input, NAME.png and NAME.txt go to the shots folder
//   ahead NAME...    keys put into the type-ahead buffer together with the event before them
//   close            the window is closed (the end of the script closes it too)
// A line whose first non-blank character is '#' is a comment, and so is the end of a key, click,
// rclick, wait, shot or close line from a word that begins with '#' where no argument is due.
// The next event is delivered only when the program waits for input with nothing waiting, so a
// script means the same thing however fast the machine is.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/stop_signals.hpp"
#include "pc/machine.hpp"

namespace pc {

struct ScriptEvent {
  enum class Kind : std::uint8_t { Key, Type, Click, RightClick, Wait, Shot, Close } kind;
  std::uint16_t key = 0;             // BIOS code, for Key
  std::uint32_t repeat = 1;          // how many times Key is pressed, one at each wait
  std::string text;                  // for Type: code page 437 bytes, one key each
  int x = 0, y = 0;                  // for clicks
  std::uint32_t ticks = 0;           // for Wait
  std::string name;                  // for Shot
  std::vector<std::uint16_t> ahead;  // keys typed ahead together with this event
};

// Parses a script; on a malformed line returns nothing and puts "line N: ..." in `error`. A
// repeated key and a typed text stay one event each, so the events take no more room than the
// script.
std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error);

// The largest script file read: far more than any script a person or a test writes, small
// enough that parsing it costs little.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads a script file whole; on failure returns nothing and puts the reason in `error` (no such
// file, a folder, larger than kMaxScriptBytes or without an end, such as /dev/zero).
std::optional<std::string> read_script_file(const std::string& path, std::string& error);

struct Shot {
  Display::Framebuffer pixels;
  TextCursor cursor;
  std::string text;  // as ScreenReader::read gives it
};

// A shot that cannot be written to the shots folder ends the run: its output is lost.
struct ShotError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::vector<ScriptEvent> script, AdapterType adapter = AdapterType::VGA,
                  std::string shots_dir = "");

  // SIGINT, SIGTERM and SIGHUP end the run as the window's close does, at the next wait (the
  // program run from the command line asks for this; tests run many back ends in one process).
  void catch_stop_signals();

  AdapterType detect_adapter() override { return adapter_; }
  void video_mode_changed(Machine& machine, int mode) override;
  void wait_for_input(Machine& machine) override;
  void poll_events(Machine&) override { check_stop(); }
  void wait_ticks(Machine& machine, std::uint32_t n) override;
  std::uint32_t ticks() const override { return ticks_; }

  // Every shot taken, by name (also written to the shots folder when one was given).
  const std::map<std::string, Shot>& shots() const { return shots_; }
  // How many times the program waited for input (a test can tell a redraw from none).
  std::uint64_t waits() const { return waits_; }
  bool script_finished() const;

 private:
  void take_shot(Machine& machine, const std::string& name);
  void check_stop();

  std::vector<ScriptEvent> script_;
  std::size_t next_ = 0;
  std::uint32_t delivered_ = 0;  // keys of script_[next_] already delivered
  AdapterType adapter_;
  std::string shots_dir_;
  std::uint32_t ticks_ = 0;
  std::uint64_t waits_ = 0;
  bool closed_ = false;  // the window was closed: every later wait ends the program again
  bool release_pending_ = false;
  MouseEvent pending_release_{};
  std::map<std::string, Shot> shots_;
  std::optional<StopSignals> stop_signals_;
};

}  // namespace pc
