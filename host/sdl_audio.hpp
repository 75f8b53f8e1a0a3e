#pragma once
// The PC speaker's tones through an SDL audio device: each tone a square wave queued after the
// last, the device opened at the first tone and closed again, with SDL's audio, once it has been
// idle a while. Without a sound device the clicks are off, said once on standard error.

#include <chrono>
#include <cstdint>
#include <vector>

#include "pc/speaker.hpp"

namespace pc {

class SdlAudio {
 public:
  using Clock = std::chrono::steady_clock;

  SdlAudio() = default;
  ~SdlAudio() { close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(const Tone& tone);
  // An idle device is closed, so that nothing of audio wakes a quiet program (SDL watches for
  // devices coming and going while its audio is on); the next tone opens it again.
  void close_if_idle(Clock::time_point now);

 private:
  // SDL's audio started and the device open, or false when there is no sound device.
  bool open();
  void close();

  bool subsystem_ = false;
  bool unavailable_ = false;  // no sound device: every later tone is silent
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  int frequency_ = 0;         // of the device's samples
  double phase_ = 0.0;        // of the square wave, carried from tone to tone
  Clock::time_point busy_until_{};
  std::vector<std::int16_t> samples_;
};

}  // namespace pc
