/*
 * Queues button events, clamped to the screen, with their arrival numbers. Position and button
 * state follow an event when take_event removes it, whereas move_to changes the position at once.
 */
#include "pc/mouse.hpp"

#include <algorithm>

#include "pc/display.hpp"

namespace pc {
namespace {

int clamp_x(int x) {
  // With a width of 640, 700 becomes 639 and -5 becomes 0.
  return std::clamp(x, 0, kScreenWidth - 1);
}
int clamp_y(int y) {
  return std::clamp(y, 0, kScreenHeight - 1);
}

}  // namespace

bool Mouse::reset() {
  // The position is left as it was.
  pointer_visible_ = false;
  left_ = right_ = false;
  events_.clear();
  return present_;
}

void Mouse::move_to(int x, int y) {
  if (!present_) return;
  x_ = clamp_x(x);
  y_ = clamp_y(y);
}

void Mouse::push(MouseEvent event) {
  // Without a mouse there is no driver to report anything.
  if (!present_) return;
  event.x = clamp_x(event.x);
  event.y = clamp_y(event.y);
  events_.emplace_back(event, shared_ != nullptr ? shared_->next() : own_.next());
}

std::optional<std::uint64_t> Mouse::first_arrival() const {
  if (events_.empty()) return std::nullopt;
  return events_.front().second;
}

std::optional<MouseEvent> Mouse::take_event() {
  if (events_.empty()) return std::nullopt;
  const MouseEvent event = events_.front().first;
  events_.pop_front();
  x_ = event.x;
  y_ = event.y;
  // A release clears its own button's flag; the other button keeps its state.
  const bool down = event.kind == MouseEvent::Kind::Press;
  (event.button == MouseButton::Left ? left_ : right_) = down;
  return event;
}

}  // namespace pc
