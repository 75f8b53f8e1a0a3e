#pragma once
// The PC speaker: tones of a frequency for a number of timer ticks, played in order without
// holding up the program. A test may ask for a log of every tone; without one nothing is kept,
// so a long session does not grow.

#include <cstdint>
#include <functional>
#include <vector>

namespace pc {

struct Tone {
  int hertz;
  int ticks;
};

class Speaker {
 public:
  // The back end that makes the sound (nothing when headless or muted).
  void set_output(std::function<void(const Tone&)> output) { output_ = std::move(output); }
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  void tone(int hertz, int ticks);

  // Starts (or stops and empties) the log of tones.
  void keep_log(bool keep) {
    keep_log_ = keep;
    if (!keep) log_.clear();
  }
  const std::vector<Tone>& log() const { return log_; }

 private:
  std::function<void(const Tone&)> output_;
  bool muted_ = false;
  bool keep_log_ = false;
  std::vector<Tone> log_;
};

}  // namespace pc
