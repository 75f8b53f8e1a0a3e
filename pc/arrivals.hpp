#pragma once
// The order in which input arrives. The keyboard's type-ahead buffer and the mouse driver's
// events are two queues, as on the PC, but the program handles keys and mouse actions in the
// order the user made them: each entry of either queue is numbered from one shared count.

#include <cstdint>

namespace pc {

class Arrivals {
 public:
  std::uint64_t next() { return ++count_; }

 private:
  std::uint64_t count_ = 0;
};

}  // namespace pc
