#include "pc/speaker.hpp"

namespace pc {

void Speaker::tone(int hertz, int ticks) {
  const Tone t{hertz, ticks};
  log_.push_back(t);
  if (!muted_ && output_) output_(t);
}

}  // namespace pc
