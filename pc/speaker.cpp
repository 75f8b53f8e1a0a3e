/*
 * Passes tones to the output; the log also records muted ones.
 */
#include "pc/speaker.hpp"

namespace pc {

void Speaker::tone(int hertz, int ticks) {
  const Tone t{hertz, ticks};
  if (keep_log_) log_.push_back(t);
  if (!muted_ && output_) output_(t);
}

}  // namespace pc
