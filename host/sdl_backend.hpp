#pragma once
// The real-window back end, which ties the window's parts together: the emulated adapter shown
// in an SDL2 window (its geometry in window_geometry.hpp, its sharp picture in sharp_scale.hpp),
// keys and mouse from the window system (translated in sdl_keys.hpp), the speaker through an SDL
// audio device (sdl_audio.hpp), the timer from the real clock.
//
// SDL's types stay out of this header, so that the program and the tests need no SDL headers.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/stop_signals.hpp"
#include "pc/machine.hpp"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;

namespace pc {

// How frames reach the window. Software: the picture is scaled by the processor straight into
// the window's pixels, and no GL driver is ever loaded. Accelerated: SDL's GL renderer scales it.
// Auto: accelerated when the GL driver would run on a graphics processor, software when it would
// be one of Mesa's rasterisers on the processor (llvmpipe, softpipe, swrast), which cost far more
// memory, threads and time than scaling the picture ourselves.
enum class Renderer { Auto, Software, Accelerated };

struct SdlOptions {
  int scale = 0;               // whole factor; 0 = the largest that fits the desktop
  bool square_pixels = false;  // --aspect=square
  bool mute = false;           // never open an audio device
  Renderer renderer = Renderer::Auto;
  bool fullscreen = false;  // --fullscreen: the window starts full screen
  // The window's icon: icon_size x icon_size pixels, RGBA, rows from the top; none when empty.
  std::vector<std::uint8_t> icon_rgba;
  int icon_size = 0;
};

// The window's class name (WM_CLASS on X11, the app id on Wayland), which the .desktop file's
// StartupWMClass names, so that task bars put the window under the program's own entry.
inline constexpr const char* kWindowClass = "keypadspell";

// Ctrl+F5's screenshot: the first free name keypadspell-0001.png, keypadspell-0002.png, ... in
// `folder`.
std::string next_screenshot_name(const std::string& folder = ".");

class SdlAudio;   // host/sdl_audio.hpp
class SdlWindow;  // host/sdl_window.hpp

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SdlOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // VGA when a real display (x11, wayland or kmsdrm) could be opened, else None. SDL's invisible
  // fallback drivers are never accepted.
  AdapterType detect_adapter() override;
  void video_mode_changed(Machine& machine, int mode) override;
  void wait_for_input(Machine& machine) override;
  void poll_events(Machine& machine) override;
  void wait_ticks(Machine& machine, std::uint32_t n) override;
  std::uint32_t ticks() const override;

  // Why no window could be opened, after detect_adapter found none: no DISPLAY or
  // WAYLAND_DISPLAY, or the video driver's own message.
  std::string no_window_reason() const override { return no_window_reason_; }

 private:
  using Clock = std::chrono::steady_clock;

  // First, so that SIGINT and SIGTERM stay caught until the window and SDL are gone.
  StopSignals stop_signals_;

  void open_window(Machine& machine);
  void close_window(Machine& machine);
  // Sleeps on the window system's events until `until` or the first event, then handles every
  // pending event. Presents first when the picture is out of date. With `until_input`, input that
  // is already waiting (keys or clicks) ends the wait before it sleeps.
  void wait_events_until(Machine& machine, Clock::time_point until, bool until_input);
  void handle_pending_events(Machine& machine);
  // One event: input goes to the emulated keyboard and mouse, the rest is the window's own.
  void handle_event(Machine& machine, const SDL_Event& event);
  // Closing the window, a window that must be drawn again, textures the renderer lost.
  void handle_window_event(const SDL_Event& event);
  // A key: Ctrl+F5's screenshot, the full-screen toggle, else a key for the BIOS buffer.
  void handle_key(Machine& machine, const SDL_KeyboardEvent& key);
  // A press on the picture, and the release of a press that was passed on.
  void handle_mouse_button(Machine& machine, const SDL_MouseButtonEvent& button);
  void sync_pointer(const Machine& machine);
  void check_power_off();
  void play(const Tone& tone);
  void save_screenshot(const Machine& machine);

  SdlOptions options_;
  Clock::time_point start_;
  std::optional<AdapterType> adapter_;
  std::string no_window_reason_;
  bool video_started_ = false;
  bool power_off_ = false;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlAudio> audio_;
};

}  // namespace pc
