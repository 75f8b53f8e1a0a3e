#include "host/sdl_backend.hpp"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "host/png.hpp"
#include "host/sdl_x11.hpp"
#include "host/sharp_scale.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace pc {

static_assert(keymod::LeftShift == KMOD_LSHIFT && keymod::RightShift == KMOD_RSHIFT);
static_assert(keymod::LeftCtrl == KMOD_LCTRL && keymod::RightCtrl == KMOD_RCTRL);
static_assert(keymod::LeftAlt == KMOD_LALT && keymod::RightAlt == KMOD_RALT);
static_assert(keymod::NumLock == KMOD_NUM);

// ---- Pure parts -------------------------------------------------------------------------------

PixelSize picture_shape(bool square_pixels) {
  return square_pixels ? PixelSize{kScreenWidth, kScreenHeight} : PixelSize{640, 480};
}

int fitting_factor(PixelSize area, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  return std::max(1, std::min(area.width / shape.width, area.height / shape.height));
}

PixelSize window_size(int factor, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  factor = std::max(1, factor);
  return {shape.width * factor, shape.height * factor};
}

PixelSize first_window_size(PixelSize work_area, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  const std::int64_t room_w = std::max(1, work_area.width * 9 / 10);
  const std::int64_t room_h = std::max(1, work_area.height * 9 / 10);
  // The largest rectangle of the picture's shape within the room, in 64-bit to keep products
  // exact.
  std::int64_t w = room_w, h = room_w * shape.height / shape.width;
  if (h > room_h) {
    h = room_h;
    w = room_h * shape.width / shape.height;
  }
  return {static_cast<int>(std::max<std::int64_t>(1, w)),
          static_cast<int>(std::max<std::int64_t>(1, h))};
}

PixelRect letterbox(PixelSize output, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  if (output.width <= 0 || output.height <= 0) return {};
  int width = 0, height = 0;
  const int whole = std::min(output.width / shape.width, output.height / shape.height);
  if (square_pixels && whole >= 1) {
    width = shape.width * whole;
    height = shape.height * whole;
  } else {
    // The largest rectangle of the shape, in 64-bit to keep products exact.
    const std::int64_t w = output.width, h = output.height;
    if (w * shape.height <= h * shape.width) {
      width = output.width;
      height = static_cast<int>(w * shape.height / shape.width);
    } else {
      height = output.height;
      width = static_cast<int>(h * shape.width / shape.height);
    }
    width = std::max(1, width);
    height = std::max(1, height);
  }
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelSize prescale_factors(PixelRect destination) {
  const auto up = [](int length, int source) {
    return std::max(1, (length + source - 1) / source);
  };
  return {up(destination.width, kScreenWidth), up(destination.height, kScreenHeight)};
}

namespace {

// The source pixel whose span holds the centre of output pixel `at` (relative to the picture).
int source_index(int at, int length, int source) {
  return static_cast<int>((2 * static_cast<std::int64_t>(at) + 1) * source /
                          (2 * static_cast<std::int64_t>(length)));
}

}  // namespace

std::optional<ScreenPoint> screen_point(PixelRect destination, int x, int y) {
  const int rx = x - destination.x, ry = y - destination.y;
  if (destination.width <= 0 || destination.height <= 0) return std::nullopt;
  if (rx < 0 || ry < 0 || rx >= destination.width || ry >= destination.height) return std::nullopt;
  return ScreenPoint{source_index(rx, destination.width, kScreenWidth),
                     source_index(ry, destination.height, kScreenHeight)};
}

ScreenPoint clamped_screen_point(PixelRect destination, int x, int y) {
  if (destination.width <= 0 || destination.height <= 0) return {};
  const int cx = std::clamp(x, destination.x, destination.x + destination.width - 1);
  const int cy = std::clamp(y, destination.y, destination.y + destination.height - 1);
  return *screen_point(destination, cx, cy);
}

std::optional<std::uint16_t> bios_code_for_key(std::int32_t keycode, std::uint16_t mod) {
  const bool shift = (mod & keymod::Shift) != 0;
  // The keypad gives digits when NumLock is on (Shift inverts it, as on a PC); those digits come
  // as text input. Otherwise its keys are the cursor keys printed on them.
  const bool keypad_digits = ((mod & keymod::NumLock) != 0) != shift;
  switch (keycode) {
    case SDLK_ESCAPE:
      return bios::Esc;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return bios::Enter;
    case SDLK_TAB:
      return shift ? bios::ShiftTab : bios::Tab;
    case SDLK_BACKSPACE:
      return bios::Backspace;
    case SDLK_SPACE:
      return bios::Space;
    case SDLK_INSERT:
      return bios::Insert;
    case SDLK_DELETE:
      return bios::Delete;
    case SDLK_HOME:
      return bios::Home;
    case SDLK_END:
      return bios::End;
    case SDLK_PAGEUP:
      return bios::PageUp;
    case SDLK_PAGEDOWN:
      return bios::PageDown;
    case SDLK_UP:
      return bios::Up;
    case SDLK_DOWN:
      return bios::Down;
    case SDLK_LEFT:
      return bios::Left;
    case SDLK_RIGHT:
      return bios::Right;
    case SDLK_F11:
      return bios::F11;
    case SDLK_F12:
      return bios::F12;
    default:
      break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    return static_cast<std::uint16_t>(bios::F1 + ((keycode - SDLK_F1) << 8));
  }
  if (keypad_digits) return std::nullopt;
  switch (keycode) {
    case SDLK_KP_7:
      return bios::Home;
    case SDLK_KP_8:
      return bios::Up;
    case SDLK_KP_9:
      return bios::PageUp;
    case SDLK_KP_4:
      return bios::Left;
    case SDLK_KP_6:
      return bios::Right;
    case SDLK_KP_1:
      return bios::End;
    case SDLK_KP_2:
      return bios::Down;
    case SDLK_KP_3:
      return bios::PageDown;
    case SDLK_KP_0:
      return bios::Insert;
    case SDLK_KP_PERIOD:
      return bios::Delete;
    default:
      return std::nullopt;
  }
}

bool is_fullscreen_toggle(std::int32_t keycode, std::uint16_t mod) {
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (mod & keymod::Alt) != 0;
}

bool is_screenshot_key(std::int32_t keycode, std::uint16_t mod) {
  constexpr std::uint16_t ctrl = keymod::LeftCtrl | keymod::RightCtrl;
  return keycode == SDLK_F5 && (mod & ctrl) != 0 && (mod & (keymod::Alt | keymod::Shift)) == 0;
}

std::string next_screenshot_name(const std::string& folder) {
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "keypadspell-%04d.png", n);
    const std::string path = folder == "." ? std::string(name) : folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path;
  }
}

std::vector<std::uint16_t> bios_codes_for_text(std::string_view utf8) {
  std::string unused;
  const std::optional<std::string> typed = utf8_to_cp437(utf8, Unmapped::drop, unused);
  std::vector<std::uint16_t> codes;
  for (const char byte : typed.value_or("")) {
    if (byte != ' ') codes.push_back(typed_character(static_cast<std::uint8_t>(byte)));
  }
  return codes;
}

namespace {

// How long one sleep on the window system may last. Input wakes it at once; the limit only bounds
// how late a signal that arrives just before the sleep is noticed.
constexpr int kWaitSliceMs = 500;
// Frames shown from quick polls between two pieces of work: at most this often.
constexpr auto kPollFrameInterval = std::chrono::milliseconds(16);
// An audio device left idle this long is closed, and SDL's audio with it, so that nothing of
// audio wakes a quiet program (SDL watches for devices coming and going while audio is on).
constexpr auto kAudioIdleClose = std::chrono::milliseconds(500);

constexpr double kSecondsPerTick = 1.0 / Machine::kTicksPerSecond;

}  // namespace

// ---- Window and audio state -------------------------------------------------------------------

struct SdlBackend::Window {
  bool square_pixels = false;
  SDL_Window* window = nullptr;

  // Accelerated: SDL's renderer (GL) scales the frame.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;   // 640 x 350, the composed screen
  SDL_Texture* target = nullptr;  // the frame enlarged by whole factors
  PixelSize target_size;
  std::vector<std::uint8_t> rgb;

  // Software (no renderer): the picture is drawn straight into the window's surface.
  SDL_Surface* surface = nullptr;  // SDL's, remade by SDL when the window's size changes
  PixelSize surface_size;
  SDL_Surface* staging = nullptr;  // 32-bit pixels, when the window's are of another kind
  PixelRect picture;
  std::vector<Tap> columns, rows;
  std::array<std::uint32_t, 16> palette{};

  // The screen as last shown, and the one being composed, as colour indices.
  std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<std::uint8_t> next = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
  std::array<std::uint8_t, kScreenHeight> changed_rows{};  // of the frame being shown
  bool shown_valid = false;
  std::uint64_t shown_generation = 0;
  bool out_of_date = true;
  bool pointer_shown = true;  // SDL's default
  std::array<bool, 2> press_delivered{};
  Clock::time_point last_present{};

  ~Window() {
    if (staging) SDL_FreeSurface(staging);
    if (target) SDL_DestroyTexture(target);
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  // The window's drawable size in pixels (larger than its size on a high-density screen).
  PixelSize output_size() const {
    int w = 0, h = 0;
    if (renderer) {
      SDL_GetRendererOutputSize(renderer, &w, &h);
    } else {
      SDL_GetWindowSizeInPixels(window, &w, &h);
    }
    return {w, h};
  }
  PixelRect destination() const { return letterbox(output_size(), square_pixels); }
  // Window coordinates (as events give them) in output pixels.
  std::pair<int, int> to_output(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const PixelSize out = output_size();
    if (ww <= 0 || wh <= 0) return {x, y};
    return {static_cast<int>(static_cast<std::int64_t>(x) * out.width / ww),
            static_cast<int>(static_cast<std::int64_t>(y) * out.height / wh)};
  }
};

struct SdlBackend::Audio {
  bool subsystem = false;
  bool unavailable = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec format{};
  double phase = 0.0;  // of the square wave, carried from tone to tone
  Clock::time_point busy_until{};
  std::vector<std::int16_t> samples;

  ~Audio() { close(); }

  void close() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
  }

  void close_if_idle(Clock::time_point now) {
    if (device != 0 && now > busy_until + kAudioIdleClose && SDL_GetQueuedAudioSize(device) == 0) {
      close();
    }
  }
};

// ---- The back end -----------------------------------------------------------------------------

namespace {

bool allowed_video_driver(std::string_view name) {
  return name == "x11" || name == "wayland" || name == "kmsdrm";
}

std::string sdl_error(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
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

  // Only drivers that show something to a person: SDL would otherwise fall back to its invisible
  // offscreen and dummy drivers and report success. When the user names drivers in
  // SDL_VIDEODRIVER, only the real ones among them are tried (naming none of them means no
  // display); otherwise x11, wayland and kmsdrm in turn.
  std::vector<std::string> candidates;
  if (const char* wanted = std::getenv("SDL_VIDEODRIVER"); wanted && *wanted) {
    std::string_view list = wanted;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view name = list.substr(0, comma);
      if (allowed_video_driver(name)) candidates.emplace_back(name);
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
  } else {
    candidates = {"x11", "wayland", "kmsdrm"};
  }
  for (const std::string& name : candidates) {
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
  auto w = std::make_unique<Window>();
  w->square_pixels = options_.square_pixels;

  SDL_Rect usable{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const PixelSize area{usable.w, usable.h};
  PixelSize size = first_window_size(area, options_.square_pixels);
  if (options_.scale > 0) {
    // A whole factor asked for, as large as fits the desktop.
    const int fits = fitting_factor(area, options_.square_pixels);
    int factor = options_.scale;
    if (factor > fits) {
      message(std::cerr, "--scale=" + std::to_string(factor) + " does not fit the desktop (" +
                             std::to_string(area.width) + " x " + std::to_string(area.height) +
                             "); the window opens at --scale=" + std::to_string(fits));
      factor = fits;
    }
    size = window_size(factor, options_.square_pixels);
  }
  // Hidden until the way of drawing is settled: making a GL renderer may make the window again.
  // Full screen (--fullscreen) takes effect as the window is shown.
  w->window = SDL_CreateWindow("KeypadSpell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                                   (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!w->window) throw std::runtime_error(sdl_error("cannot open the window"));
  const PixelSize smallest = picture_shape(options_.square_pixels);
  SDL_SetWindowMinimumSize(w->window, smallest.width / 2, smallest.height / 2);

  // Software when asked, or when GL could only run on the processor; where the window has no
  // surface of its own (some video drivers), GL all the same.
  const Renderer wanted = options_.renderer;
  const auto use_surface = [&] { return SDL_GetWindowSurface(w->window) != nullptr; };
  bool software = (wanted == Renderer::Software ||
                   (wanted == Renderer::Auto && gl_runs_on_processor(w->window))) &&
                  use_surface();
  if (!software) {
    const auto make_renderer = [&] {
      w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_TARGETTEXTURE);
      if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, 0);
      if (!w->renderer) throw std::runtime_error(sdl_error("cannot draw in the window"));
    };
    make_renderer();
    if (wanted == Renderer::Auto && renderer_is_software_gl(w->renderer)) {
      // GL turned out to run on the processor after all.
      SDL_DestroyRenderer(w->renderer);
      w->renderer = nullptr;
      software = use_surface();
      if (!software) make_renderer();
    }
  }
  if (!software) w->rgb.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  SDL_ShowWindow(w->window);

  SDL_ShowCursor(SDL_DISABLE);
  w->pointer_shown = false;
  SDL_StartTextInput();
  window_ = std::move(w);
  set_window_icon();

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
    if (Clock::now() - window_->last_present >= kPollFrameInterval) present_if_needed(machine);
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
  present_if_needed(machine);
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
  present_if_needed(machine);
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
  Window& w = *window_;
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
          w.out_of_date = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone; both are made again at the next frame.
      if (w.target) SDL_DestroyTexture(w.target);
      if (w.frame) SDL_DestroyTexture(w.frame);
      w.target = w.frame = nullptr;
      w.target_size = {};
      w.out_of_date = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      w.out_of_date = true;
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
    if (key.repeat == 0) {
      Window& w = *window_;
      const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      w.out_of_date = true;
    }
  } else if (const auto code = bios_code_for_key(sym, mod)) {
    machine.keyboard.push(*code);  // a full buffer drops the key, as the BIOS does
  }
}

void SdlBackend::handle_mouse_button(Machine& machine, const SDL_MouseButtonEvent& b) {
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  Window& w = *window_;
  const MouseButton button = b.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
  bool& delivered = w.press_delivered[static_cast<std::size_t>(button)];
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
  const bool show = machine.mouse.pointer_visible();
  if (show != window_->pointer_shown) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    window_->pointer_shown = show;
  }
}

void SdlBackend::present_if_needed(Machine& machine) {
  Window& w = *window_;
  const Display& display = machine.display;
  if (!w.out_of_date && w.shown_generation == display.generation()) return;

  // Drawing that left the screen as it was (a field written again with the same text) shows no
  // new frame.
  display.compose_indices(w.next.data());
  const bool whole = w.out_of_date || !w.shown_valid;
  std::optional<ScreenArea> changed;
  if (!whole) {
    changed = changed_area(w.shown.data(), w.next.data(), w.changed_rows.data());
    if (!changed) {
      w.shown_generation = display.generation();
      return;
    }
  }
  if (w.renderer) {
    present_accelerated();
  } else {
    present_software(whole ? std::nullopt : changed);
  }
  std::swap(w.shown, w.next);
  w.shown_valid = true;
  w.shown_generation = display.generation();
  w.out_of_date = false;
  w.last_present = Clock::now();
}

void SdlBackend::present_software(std::optional<ScreenArea> changed) {
  Window& w = *window_;
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  if (!surface) throw std::runtime_error(sdl_error("cannot draw in the window"));
  const PixelSize size{surface->w, surface->h};
  if (surface != w.surface || size != w.surface_size) {
    // A new or resized window: where the picture goes, and how each output pixel samples it.
    w.surface = surface;
    w.surface_size = size;
    w.picture = letterbox(size, w.square_pixels);
    const PixelSize k = prescale_factors(w.picture);
    w.columns = sharp_taps(w.picture.width, kScreenWidth, k.width);
    w.rows = sharp_taps(w.picture.height, kScreenHeight, k.height);
    const SDL_PixelFormat* f = surface->format;
    const bool bytes = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
                       f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
    if (w.staging) SDL_FreeSurface(w.staging);
    w.staging = nullptr;
    if (!bytes) {
      w.staging =
          SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
      if (!w.staging) throw std::runtime_error(sdl_error("cannot draw in the window"));
    }
    const SDL_PixelFormat* into = w.staging ? w.staging->format : f;
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      w.palette[i] = SDL_MapRGB(into, kPalette[i].r, kPalette[i].g, kPalette[i].b);
    }
    changed.reset();
  }

  SDL_Surface* target = w.staging ? w.staging : surface;
  const PixelRect area = changed ? output_area(w.columns, w.rows, *changed)
                                 : PixelRect{0, 0, w.picture.width, w.picture.height};
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  if (!changed) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  const std::ptrdiff_t pitch = target->pitch / 4;
  auto* origin = static_cast<std::uint32_t*>(target->pixels) +
                 static_cast<std::ptrdiff_t>(w.picture.y) * pitch + w.picture.x;
  draw_sharp(w.next.data(), w.palette, w.columns, w.rows, area, origin, pitch,
             changed ? w.changed_rows.data() : nullptr);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  SDL_Rect rect{0, 0, size.width, size.height};
  if (changed) rect = {w.picture.x + area.x, w.picture.y + area.y, area.width, area.height};
  if (w.staging) {
    SDL_Rect to = rect;
    SDL_BlitSurface(w.staging, &rect, surface, &to);
  }
  if (changed) {
    SDL_UpdateWindowSurfaceRects(w.window, &rect, 1);
  } else {
    SDL_UpdateWindowSurface(w.window);
  }
}

void SdlBackend::present_accelerated() {
  Window& w = *window_;
  if (!w.frame) {
    w.frame = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
    if (!w.frame) throw std::runtime_error(sdl_error("cannot make the screen's texture"));
    SDL_SetTextureScaleMode(w.frame, SDL_ScaleModeNearest);
  }
  for (std::size_t i = 0; i < w.next.size(); ++i) {
    const Rgb& c = kPalette[w.next[i] & 0x0F];
    w.rgb[3 * i] = c.r, w.rgb[3 * i + 1] = c.g, w.rgb[3 * i + 2] = c.b;
  }
  SDL_UpdateTexture(w.frame, nullptr, w.rgb.data(), kScreenWidth * 3);

  const PixelRect dest = w.destination();
  const PixelSize k = prescale_factors(dest);
  const PixelSize wanted{kScreenWidth * k.width, kScreenHeight * k.height};
  if (w.target_size != wanted) {
    if (w.target) SDL_DestroyTexture(w.target);
    w.target = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                 wanted.width, wanted.height);
    w.target_size = w.target ? wanted : PixelSize{};
  }

  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  const SDL_Rect to{dest.x, dest.y, dest.width, dest.height};
  bool drawn = false;
  if (w.target && SDL_SetRenderTarget(w.renderer, w.target) == 0) {
    // Stage 1: whole factors, nearest neighbour. Stage 2: the rest, filtered, only shrinking.
    SDL_RenderCopy(w.renderer, w.frame, nullptr, nullptr);
    SDL_SetRenderTarget(w.renderer, nullptr);
    const bool exact = wanted.width == dest.width && wanted.height == dest.height;
    SDL_SetTextureScaleMode(w.target, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderClear(w.renderer);
    drawn = SDL_RenderCopy(w.renderer, w.target, nullptr, &to) == 0;
  }
  if (!drawn) {
    // A renderer without render targets: nearest neighbour all the way.
    SDL_SetRenderTarget(w.renderer, nullptr);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, w.frame, nullptr, &to);
  }
  SDL_RenderPresent(w.renderer);
}

void SdlBackend::set_window_icon() {
  const int n = options_.icon_size;
  if (n <= 0 || options_.icon_rgba.size() != static_cast<std::size_t>(n) * n * 4) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(options_.icon_rgba.data(), n, n, 32, n * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;  // a window without its icon is still the program
  SDL_SetWindowIcon(window_->window, icon);
  SDL_FreeSurface(icon);
}

void SdlBackend::save_screenshot(const Machine& machine) {
  const std::string name = next_screenshot_name();
  std::string why;
  if (!write_png(machine.display, name, &why)) {
    message(std::cerr, "cannot write the screenshot " + name + ": " + why);
  }
}

namespace {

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

void SdlBackend::play(const Tone& tone) {
  if (options_.mute || tone.ticks <= 0) return;
  if (!audio_) audio_ = std::make_unique<Audio>();
  Audio& a = *audio_;
  if (a.unavailable) return;
  const auto no_sound = [&a] {
    // No sound device: the program goes on silently, and SDL's audio is not kept running.
    message(std::cerr, std::string("no sound device (") + SDL_GetError() + "): the clicks are off");
    a.unavailable = true;
    a.close();
  };
  if (!a.subsystem) {
    bool started;
    {
      const QuietStandardError quiet;
      started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started) return no_sound();
    a.subsystem = true;
  }
  if (a.device == 0) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    {
      const QuietStandardError quiet;
      a.device =
          SDL_OpenAudioDevice(nullptr, 0, &want, &a.format, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (a.device == 0) return no_sound();
    a.phase = 0.0;
    SDL_PauseAudioDevice(a.device, 0);
  }

  const double seconds = tone.ticks * kSecondsPerTick;
  const auto count = static_cast<std::size_t>(std::lround(seconds * a.format.freq));
  a.samples.assign(count, 0);
  const double nyquist = a.format.freq / 2.0;
  if (tone.hertz > 0 && tone.hertz < nyquist) {
    constexpr std::int16_t kAmplitude = 6000;  // a speaker, not an alarm
    const double step = static_cast<double>(tone.hertz) / a.format.freq;
    for (std::int16_t& s : a.samples) {
      s = a.phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      a.phase += step;
      if (a.phase >= 1.0) a.phase -= 1.0;
    }
  }
  SDL_QueueAudio(a.device, a.samples.data(),
                 static_cast<Uint32>(a.samples.size() * sizeof(std::int16_t)));
  const auto now = Clock::now();
  a.busy_until = std::max(a.busy_until, now) + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
}

}  // namespace pc
