/*
 * Joins the emulated devices to a back end and builds the DOS and BIOS key reads on them. Blocking
 * reads go round the back end until a key is queued, while the others poll it once. DOS reads give
 * one byte a call, so an extended key is spread over two of them.
 */
#include "pc/machine.hpp"

#include <utility>

namespace pc {
namespace {

constexpr std::uint16_t kFirstParallelPort = 0x0378;

}  // namespace

Machine::Machine(Backend& backend, MachineOptions options)
    : keyboard(&arrivals),
      mouse(options.mouse_present, &arrivals),
      printer(std::move(options.printer_target)),
      memory(options.memory_kilobytes),
      backend_(backend) {
  speaker.set_muted(options.mute);
}

void Machine::set_video_mode(int mode) {
  // The display goes first, so the back end is told when the new mode and the blank screen are
  // already in place.
  display.set_mode(mode);
  backend_.video_mode_changed(*this, mode);
}

void Machine::wait_for_input() {
  if (keyboard.waiting() || mouse.has_event()) return;
  backend_.wait_for_input(*this);
}

bool Machine::mouse_event_next() const {
  const auto mouse_first = mouse.first_arrival();
  if (!mouse_first) return false;
  const auto key_first = keyboard.first_arrival();
  return !key_first || *mouse_first < *key_first;
}

void Machine::wait_for_key() {
  // The back end may return with no key, hence the loop.
  while (!keyboard.waiting()) {
    // A key read does not look at the mouse: what it did meanwhile is let go, so that an old
    // click does not press a button on the next screen (and the wait really waits).
    while (mouse.has_event()) mouse.take_event();
    wait_for_input();
  }
}

std::uint8_t Machine::dos_character(std::uint16_t bios_code) {
  const auto character = static_cast<std::uint8_t>(bios_code & 0xFF);
  // F1 (0x3B00) returns 0 here and leaves 0x3B for the next DOS read.
  if (character == 0) pending_scan_ = static_cast<std::uint8_t>(bios_code >> 8);
  return character;
}

bool Machine::key_test() {
  // The second half of an extended key counts as waiting even when the buffer is empty.
  if (pending_scan_) return true;
  poll_events();
  return keyboard.waiting();
}

std::uint8_t Machine::read_no_echo() {
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  wait_for_key();
  // The wait ends only with a key queued, so take() has a value here.
  return dos_character(*keyboard.take());
}

std::optional<std::uint8_t> Machine::direct_console_input() {
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  poll_events();
  const auto code = keyboard.take();
  if (!code) return std::nullopt;
  return dos_character(*code);
}

std::uint16_t Machine::bios_read_key() {
  wait_for_key();
  return *keyboard.take();
}

std::uint16_t Machine::bios_data_word(std::uint16_t offset) const {
  return offset == 0x0008 ? kFirstParallelPort : 0;
}

std::uint8_t Machine::port_in(std::uint16_t port) {
  if (port == kFirstParallelPort + 1) return printer.status();
  return 0xFF;  // nothing answers on the bus
}

}  // namespace pc
