#include "host/sdl_backend.hpp"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/png.hpp"
#include "host/sdl_audio.hpp"
#include "host/sdl_keys.hpp"
#include "host/sdl_window.hpp"
#include "host/sdl_x11.hpp"
#include "host/window_geometry.hpp"
#include "pc/message.hpp"

namespace pc {

std::string next_screenshot_name(const std::string& folder) {
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "keypadspell-%04d.png", n);
    const std::string path = folder == "." ? std::string(name) : folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path;
  }
}

namespace {

// How long one sleep on the window system may last. Input wakes it at once; the limit only bounds
// how late a signal that arrives just before the sleep is noticed.
constexpr int kWaitSliceMs = 500;
// Frames shown from quick polls between two pieces of work: at most this often.
constexpr auto kPollFrameInterval = std::chrono::milliseconds(16);
constexpr double kSecondsPerTick = 1.0 / Machine::kTicksPerSecond;

bool allowed_video_driver(std::string_view name) {
  return name == "x11" || name == "wayland" || name == "kmsdrm";
}

// Only drivers that show something to a person: SDL would otherwise fall back to its invisible
// offscreen and dummy drivers and report success. When the user names drivers in
// SDL_VIDEODRIVER, only the real ones among them are tried (naming none of them means no
// display); otherwise x11, wayland and kmsdrm in turn.
std::vector<std::string> video_driver_candidates() {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (!wanted || !*wanted) return {"x11", "wayland", "kmsdrm"};
  std::vector<std::string> candidates;
  std::string_view list = wanted;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (allowed_video_driver(name)) candidates.emplace_back(name);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return candidates;
}

}  // namespace

SdlBackend::SdlBackend(SdlOptions options) : options_(options), start_(Clock::now()) {}

SdlBackend::~SdlBackend() {
  window_.reset();
  audio_.reset();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

AdapterType SdlBackend::detect_adapter() {
  if (adapter_) return *adapter_;
  // Our own handlers turn SIGINT and SIGTERM into PowerOff, with or without a window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "KeypadSpell");
  // The class name the desktop file names; a user's own setting is left alone.
  ::setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  // A program that waits at a menu for hours must not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's surface is its own pixels (X11's shared memory image), not a GL texture in
  // disguise: drawing without GL is the point of the software present.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // Before SDL opens the X display: SDL hands errors on to the handler it finds.
  ignore_late_wakeup_errors();

  for (const std::string& name : video_driver_candidates()) {
    // Without a runtime folder there is no Wayland session, and asking would only print noise.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (name == "wayland" && (!runtime || !*runtime) && !(socket && socket[0] == '/')) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (no_window_reason_.empty()) no_window_reason_ = name + ": " + SDL_GetError();
      continue;
    }
    const char* started = SDL_GetCurrentVideoDriver();
    if (started && allowed_video_driver(started)) {
      video_started_ = true;
      break;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  adapter_ = video_started_ ? AdapterType::VGA : AdapterType::None;
  if (video_started_) {
    no_window_reason_.clear();
  } else {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
      no_window_reason_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else if (no_window_reason_.empty()) {
      no_window_reason_ = "SDL_VIDEODRIVER names no driver that shows a window";
    }
  }
  return *adapter_;
}

void SdlBackend::video_mode_changed(Machine& machine, int mode) {
  if (mode == kGraphicsMode && !window_) {
    open_window(machine);
  } else if (mode != kGraphicsMode && window_) {
    close_window(machine);
  }
}

void SdlBackend::open_window(Machine& machine) {
  if (!video_started_ && detect_adapter() == AdapterType::None) {
    throw std::runtime_error("no display to open a window on");
  }
  window_ = std::make_unique<SdlWindow>(options_);
  window_->show_pointer(false);
  SDL_StartTextInput();

  if (!options_.mute) {
    machine.speaker.set_output([this](const Tone& tone) { play(tone); });
  }
}

void SdlBackend::close_window(Machine& machine) {
  machine.speaker.set_output({});
  SDL_StopTextInput();
  window_.reset();
  SDL_ShowCursor(SDL_ENABLE);
}

std::uint32_t SdlBackend::ticks() const {
  const std::chrono::duration<double> elapsed = Clock::now() - start_;
  return static_cast<std::uint32_t>(elapsed.count() * Machine::kTicksPerSecond);
}

void SdlBackend::check_power_off() {
  if (StopSignals::requested()) power_off_ = true;
  if (power_off_) throw PowerOff{};
}

void SdlBackend::poll_events(Machine& machine) {
  check_power_off();
  if (window_) {
    SDL_PumpEvents();
    handle_pending_events(machine);
    if (Clock::now() - window_->last_present() >= kPollFrameInterval)
      window_->present_if_needed(machine.display);
  }
  check_power_off();
}

void SdlBackend::wait_for_input(Machine& machine) {
  wait_events_until(machine, Clock::now() + std::chrono::milliseconds(kWaitSliceMs), true);
}

void SdlBackend::wait_ticks(Machine& machine, std::uint32_t n) {
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(n * kSecondsPerTick));
  while (true) {
    wait_events_until(machine, until, false);
    if (Clock::now() >= until) break;
  }
}

void SdlBackend::wait_events_until(Machine& machine, Clock::time_point until, bool until_input) {
  check_power_off();
  if (audio_) audio_->close_if_idle(Clock::now());
  if (!window_) {
    // Nothing can arrive without a window but a signal: sleep in short slices.
    const auto slice =
        std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(50));
    if (slice > Clock::duration::zero()) std::this_thread::sleep_for(slice);
    check_power_off();
    return;
  }
  SDL_PumpEvents();
  handle_pending_events(machine);
  window_->present_if_needed(machine.display);
  check_power_off();
  // Input that came while the program was busy is answered now, not after a sleep.
  const bool input_waiting = machine.keyboard.waiting() || machine.mouse.has_event();
  if (!(until_input && input_waiting) &&
      SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() > 0) {
      const int timeout = static_cast<int>(std::min<std::int64_t>(left.count(), kWaitSliceMs));
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, timeout) == 1) handle_event(machine, e);
    }
  }
  handle_pending_events(machine);
  // A window that was uncovered or resized is drawn again before the program goes on.
  window_->present_if_needed(machine.display);
  check_power_off();
}

void SdlBackend::handle_pending_events(Machine& machine) {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle_event(machine, e);
  }
}

void SdlBackend::handle_event(Machine& machine, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      handle_key(machine, e.key);
      break;
    case SDL_TEXTINPUT:
      for (const std::uint16_t code : bios_codes_for_text(e.text.text)) {
        machine.keyboard.push(code);
      }
      break;
    case SDL_MOUSEMOTION: {
      const auto [ox, oy] = window_->to_output(e.motion.x, e.motion.y);
      const ScreenPoint p = clamped_screen_point(window_->destination(), ox, oy);
      machine.mouse.move_to(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handle_mouse_button(machine, e.button);
      break;
    default:
      handle_window_event(e);
      break;
  }
  sync_pointer(machine);
}

void SdlBackend::handle_window_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      power_off_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          power_off_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          window_->must_draw_again();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      window_->textures_lost();
      break;
    case SDL_RENDER_TARGETS_RESET:
      window_->must_draw_again();
      break;
    default:
      break;
  }
}

void SdlBackend::handle_key(Machine& machine, const SDL_KeyboardEvent& key) {
  const auto sym = key.keysym.sym;
  const auto mod = static_cast<std::uint16_t>(key.keysym.mod);
  if (is_screenshot_key(sym, mod)) {
    if (key.repeat == 0) save_screenshot(machine);
  } else if (is_fullscreen_toggle(sym, mod)) {
    if (key.repeat == 0) window_->toggle_fullscreen();
  } else if (const auto code = bios_code_for_key(sym, mod)) {
    machine.keyboard.push(*code);  // a full buffer drops the key, as the BIOS does
  }
}

void SdlBackend::handle_mouse_button(Machine& machine, const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  SdlWindow& w = *window_;
  const MouseButton button = b.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
  bool& delivered = w.press_delivered(button);
  const auto [ox, oy] = w.to_output(b.x, b.y);
  const PixelRect dest = w.destination();
  if (b.type == SDL_MOUSEBUTTONDOWN) {
    // A press in the black bars hits nothing on the screen, so it is not passed on.
    const auto p = screen_point(dest, ox, oy);
    if (!p) return;
    machine.mouse.move_to(p->x, p->y);
    machine.mouse.push({MouseEvent::Kind::Press, button, p->x, p->y});
    delivered = true;
  } else if (delivered) {
    // The release of a press that was passed on always follows it, at the nearest edge when it
    // happens outside the picture.
    const ScreenPoint p = clamped_screen_point(dest, ox, oy);
    machine.mouse.move_to(p.x, p.y);
    machine.mouse.push({MouseEvent::Kind::Release, button, p.x, p.y});
    delivered = false;
  }
}

void SdlBackend::sync_pointer(const Machine& machine) {
  window_->show_pointer(machine.mouse.pointer_visible());
}

void SdlBackend::save_screenshot(const Machine& machine) {
  const std::string name = next_screenshot_name();
  std::string why;
  if (!write_png(machine.display, name, &why)) {
    message(std::cerr, "cannot write the screenshot " + name + ": " + why);
  }
}

void SdlBackend::play(const Tone& tone) {
  if (options_.mute || tone.ticks <= 0) return;
  if (!audio_) audio_ = std::make_unique<SdlAudio>();
  audio_->play(tone);
}

}  // namespace pc
