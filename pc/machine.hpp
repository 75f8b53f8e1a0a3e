#pragma once
// The emulated IBM PC under the program: the adapter, the keyboard, the mouse, the timer, the
// speaker, the printer port and conventional memory, plus the DOS and BIOS services the program
// uses on them. A back end (a real SDL window, or headless for tests and scripts) connects it to
// the world outside, and a printer target (host/printout.hpp) is what its printer port is cabled
// to; both are made on the host side (host/) and handed in.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "pc/display.hpp"
#include "pc/keyboard.hpp"
#include "pc/memory.hpp"
#include "pc/mouse.hpp"
#include "pc/printer.hpp"
#include "pc/screen_text.hpp"
#include "pc/speaker.hpp"

namespace pc {

class Machine;

// Thrown out of a wait when the user closes the window (or the script ends, or SIGINT/SIGTERM
// arrives). The program entry catches it and ends the program normally.
struct PowerOff {};

class Backend {
 public:
  virtual ~Backend() = default;

  // What the display query finds.
  virtual AdapterType detect_adapter() = 0;
  // The video mode has changed: 0x10 opens the window, any other mode gives the display back.
  virtual void video_mode_changed(Machine& machine, int mode) = 0;
  // The program has nothing to do until input arrives and both the type-ahead buffer and the
  // mouse's events are empty. Returns when something may have arrived (possibly nothing: a script
  // "wait" line, a timeout). May throw PowerOff.
  virtual void wait_for_input(Machine& machine) = 0;
  // A quick look at the outside world between two pieces of work: real keys and mouse actions
  // already made are gathered, nothing is taken from a script. May throw PowerOff.
  virtual void poll_events(Machine& machine) = 0;
  // Lets n timer ticks pass (showing what is drawn meanwhile). May throw PowerOff.
  virtual void wait_ticks(Machine& machine, std::uint32_t n) = 0;
  // Ticks since the machine started, 18.2 a second.
  virtual std::uint32_t ticks() const = 0;
  // Why no window could be opened, once detect_adapter found no adapter (no DISPLAY or
  // WAYLAND_DISPLAY, or the video driver's own message); empty otherwise.
  virtual std::string no_window_reason() const { return {}; }
};

struct MachineOptions {
  std::size_t memory_kilobytes = 640;
  // What the printer port is cabled to, built by the host side (host/printout.hpp); none: nothing
  // is attached and the printer is never ready.
  std::unique_ptr<PrinterTarget> printer_target;
  bool mute = false;
  bool mouse_present = true;
};

class Machine {
 public:
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // about 18.2

  Machine(Backend& backend, MachineOptions options = {});

  // Numbers keys and mouse events in one count: declared before both.
  Arrivals arrivals;
  Display display;
  Keyboard keyboard;
  Mouse mouse;
  Speaker speaker;
  PrinterPort printer;
  Memory memory;
  // Glyphs the screen is read back with; the toolkit adds every character set it knows.
  ScreenReader screen_reader;

  Backend& backend() { return backend_; }

  // Adapter and video mode (BIOS).
  AdapterType adapter_type() { return backend_.detect_adapter(); }
  void set_video_mode(int mode);

  // Time.
  std::uint32_t ticks() const { return backend_.ticks(); }
  void wait_ticks(std::uint32_t n) { backend_.wait_ticks(*this, n); }

  // Waiting for the user: returns at once when a key or mouse event is already there, else lets
  // the back end wait (or deliver the next script event).
  void wait_for_input();
  void poll_events() { backend_.poll_events(*this); }
  // Whether the input to handle next is a mouse event: one is waiting and it arrived before the
  // first key waiting, if any.
  bool mouse_event_next() const;

  // DOS console services.
  bool key_test();              // a key is waiting (looks outside, takes nothing)
  std::uint8_t read_no_echo();  // waits; an extended key gives 0, then its scan code
  std::optional<std::uint8_t> direct_console_input();  // function 06h: no waiting, same 0 rule
  // BIOS keyboard read (interrupt 16h, function 0): waits; scan code and character together.
  std::uint16_t bios_read_key();

  // The BIOS data area word at 0040:offset (0x0008: base port of the first parallel port) and
  // the I/O ports behind it (base + 1 is the printer's status register).
  std::uint16_t bios_data_word(std::uint16_t offset) const;
  std::uint8_t port_in(std::uint16_t port);

 private:
  void wait_for_key();                                  // until the type-ahead buffer holds a key
  std::uint8_t dos_character(std::uint16_t bios_code);  // keeps the scan code of an extended key

  Backend& backend_;
  std::optional<std::uint8_t> pending_scan_;  // second byte of an extended key for DOS reads
};

}  // namespace pc
