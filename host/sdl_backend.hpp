#pragma once
// The real-window back end: the emulated adapter shown in an SDL2 window, keys and mouse from the
// window system, the speaker through an SDL audio device, the timer from the real clock.
//
// The 640 x 350 picture is shown at the shape it had on a 4:3 monitor (each pixel 1.37 times as
// tall as wide), sharp: the frame is first enlarged by whole factors with nearest-neighbour
// sampling, then the small remaining stretch is filtered linearly ("sharp bilinear"), so every
// row keeps its height and nothing is blurred. With square pixels it is shown at whole
// multiples instead.
//
// SDL's types stay out of this header: the pure parts below take plain integers (an SDL_Keycode
// and SDL_Keymod fit them unchanged) so that tests and the program need no SDL headers.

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

// ---- Pure parts, exposed for tests ------------------------------------------------------------

struct PixelSize {
  int width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ScreenPoint {
  int x = 0, y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The picture's shape at factor 1: 640 x 480 (the monitor's 4:3), or 640 x 350 with square pixels.
PixelSize picture_shape(bool square_pixels);

// The largest whole factor at which the picture fits into an area (at least 1).
int fitting_factor(PixelSize area, bool square_pixels);

// The window's inner size at a whole factor.
PixelSize window_size(int factor, bool square_pixels);

// The first window when no --scale is given: the largest picture of its shape within about 90 %
// of the desktop's work area (the sharp scaler keeps the pixels crisp at any size), and never
// larger than the work area.
PixelSize first_window_size(PixelSize work_area, bool square_pixels);

// Where the picture goes in an output of the given size, centred with black bars. 4:3: the
// largest rectangle of that shape. Square pixels: the largest whole multiple of 640 x 350 (scaled
// down, keeping the shape, only when the output is smaller than 640 x 350).
PixelRect letterbox(PixelSize output, bool square_pixels);

// The whole factors of the nearest-neighbour stage for a destination: the smallest that reach
// its size, so the linear stage only shrinks, by less than one enlarged pixel per pixel.
PixelSize prescale_factors(PixelRect destination);

// The screen pixel (0..639, 0..349) under an output pixel of the letterboxed picture; nothing
// when the point lies in the black bars.
std::optional<ScreenPoint> screen_point(PixelRect destination, int x, int y);
// The same, with points outside the picture moved to its nearest edge.
ScreenPoint clamped_screen_point(PixelRect destination, int x, int y);

// SDL_KMOD_* bits that the key mapping looks at (the values of SDL's KMOD_ constants).
namespace keymod {
inline constexpr std::uint16_t LeftShift = 0x0001, RightShift = 0x0002;
inline constexpr std::uint16_t LeftCtrl = 0x0040, RightCtrl = 0x0080;
inline constexpr std::uint16_t LeftAlt = 0x0100, RightAlt = 0x0200;
inline constexpr std::uint16_t NumLock = 0x1000;
inline constexpr std::uint16_t Shift = LeftShift | RightShift;
inline constexpr std::uint16_t Alt = LeftAlt | RightAlt;
}  // namespace keymod

// The BIOS code (scan << 8 | character) of a key press, from its SDL key code and modifiers;
// nothing for keys whose characters arrive as text input (letters, digits, punctuation, the
// keypad's digits with NumLock on) and for keys the PC has no code for.
std::optional<std::uint16_t> bios_code_for_key(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// Alt+Enter: the window switches between full screen and a window, and the program sees nothing.
bool is_fullscreen_toggle(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// Ctrl+F5: a screenshot of the emulated screen goes to the current folder; the program sees
// nothing.
bool is_screenshot_key(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// The first free name keypadspell-0001.png, keypadspell-0002.png, ... in `folder`.
std::string next_screenshot_name(const std::string& folder = ".");

// The BIOS codes of typed text (UTF-8, as SDL_TEXTINPUT gives it): each character of code page
// 437 as itself with scan code 0; characters without a code, malformed bytes and the space (it
// comes from its key, as Enter and Tab do) are dropped.
std::vector<std::uint16_t> bios_codes_for_text(std::string_view utf8);

struct ScreenArea;  // host/sharp_scale.hpp

// ---- The back end -----------------------------------------------------------------------------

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
  struct Window;
  struct Audio;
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
  // Shows the screen when it changed (or the window needs drawing again).
  void present_if_needed(Machine& machine);
  // Draws what changed, or everything when `changed` is empty, into the window's pixels.
  void present_software(std::optional<ScreenArea> changed);
  void present_accelerated();
  void sync_pointer(const Machine& machine);
  void check_power_off();
  void play(const Tone& tone);
  // The desktop's side of a new window: its icon; and Ctrl+F5's screenshot.
  void set_window_icon();
  void save_screenshot(const Machine& machine);

  SdlOptions options_;
  Clock::time_point start_;
  std::optional<AdapterType> adapter_;
  std::string no_window_reason_;
  bool video_started_ = false;
  bool power_off_ = false;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Audio> audio_;
};

}  // namespace pc
