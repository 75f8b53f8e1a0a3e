#pragma once
// The toolkit's click, for a refused key or a press that chooses nothing.

#include "pc/speaker.hpp"

namespace tk::detail {

// About 785 Hz for one tick, then about 698 Hz for one tick.
inline void click_sound(pc::Speaker& speaker) {
  speaker.tone(785, 1);
  speaker.tone(698, 1);
}

}  // namespace tk::detail
