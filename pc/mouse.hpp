#pragma once
// The mouse driver: present or not, pointer shown or hidden, position in screen pixels, and the
// button presses and releases in the order they happened.

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "pc/arrivals.hpp"

namespace pc {

enum class MouseButton : std::uint8_t { Left = 0, Right = 1 };

struct MouseEvent {
  enum class Kind : std::uint8_t { Press, Release } kind;
  MouseButton button;
  int x, y;  // screen pixels, 0..639 and 0..349
};

class Mouse {
 public:
  // `arrivals` numbers each event, in one count with the keys (see Arrivals).
  explicit Mouse(bool present = true, Arrivals* arrivals = nullptr)
      : present_(present), shared_(arrivals) {}

  // Driver reset: true when a mouse is there. Hides the pointer and forgets pending events.
  bool reset();
  bool present() const { return present_; }

  void show_pointer() { pointer_visible_ = true; }
  bool pointer_visible() const { return pointer_visible_; }

  int x() const { return x_; }
  int y() const { return y_; }
  bool held(MouseButton b) const { return b == MouseButton::Left ? left_ : right_; }

  // Back ends report what the user did; positions are clamped to the screen.
  void move_to(int x, int y);
  void push(MouseEvent event);

  bool has_event() const { return !events_.empty(); }
  // When the first event waiting arrived; nothing when none is waiting.
  std::optional<std::uint64_t> first_arrival() const;
  // Takes the next event and updates position and button state to match it.
  std::optional<MouseEvent> take_event();

 private:
  bool present_;
  bool pointer_visible_ = false;
  int x_ = 0, y_ = 0;
  bool left_ = false, right_ = false;
  Arrivals* shared_;
  Arrivals own_;
  std::deque<std::pair<MouseEvent, std::uint64_t>> events_;  // event, arrival
};

}  // namespace pc
