#include "host/sdl_audio.hpp"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "pc/machine.hpp"
#include "pc/message.hpp"

namespace pc {
namespace {

// An audio device left idle this long is closed.
constexpr auto kIdleClose = std::chrono::milliseconds(500);

constexpr double kSecondsPerTick = 1.0 / Machine::kTicksPerSecond;

// While SDL looks for a sound device, ALSA writes a line of its own to the standard error for
// each step that finds none (eight on a machine without sound); the one line of ours says it all.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool SdlAudio::open() {
  const auto no_sound = [this] {
    // No sound device: the program goes on silently, and SDL's audio is not kept running.
    message(std::cerr, std::string("no sound device (") + SDL_GetError() + "): the clicks are off");
    unavailable_ = true;
    close();
    return false;
  };
  if (!subsystem_) {
    bool started;
    {
      const QuietStandardError quiet;
      started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started) return no_sound();
    subsystem_ = true;
  }
  if (device_ == 0) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec got{};
    {
      const QuietStandardError quiet;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (device_ == 0) return no_sound();
    frequency_ = got.freq;
    phase_ = 0.0;
    SDL_PauseAudioDevice(device_, 0);
  }
  return true;
}

void SdlAudio::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void SdlAudio::close_if_idle(Clock::time_point now) {
  if (device_ != 0 && now > busy_until_ + kIdleClose && SDL_GetQueuedAudioSize(device_) == 0) {
    close();
  }
}

void SdlAudio::play(const Tone& tone) {
  if (unavailable_ || !open()) return;
  const double seconds = tone.ticks * kSecondsPerTick;
  const auto count = static_cast<std::size_t>(std::lround(seconds * frequency_));
  samples_.assign(count, 0);
  const double nyquist = frequency_ / 2.0;
  if (tone.hertz > 0 && tone.hertz < nyquist) {
    constexpr std::int16_t kAmplitude = 6000;  // a speaker, not an alarm
    const double step = static_cast<double>(tone.hertz) / frequency_;
    for (std::int16_t& s : samples_) {
      s = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase_ += step;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
  }
  SDL_QueueAudio(device_, samples_.data(),
                 static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
  const auto now = Clock::now();
  busy_until_ = std::max(busy_until_, now) +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace pc
