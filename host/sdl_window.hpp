#pragma once
// The window itself and its picture: an SDL window at its first size, drawn by the processor
// straight into the window's pixels (sharp_scale.hpp) or by SDL's GL renderer in two stages
// (Renderer says which), a new frame only when the screen changed and, drawn by the processor,
// only the part that changed. What arrives at the window (keys, the mouse, closing it) is the
// back end's (sdl_backend.hpp); the window says where on it the picture lies.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/sdl_backend.hpp"
#include "host/sharp_scale.hpp"
#include "host/window_geometry.hpp"
#include "pc/display.hpp"
#include "pc/mouse.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pc {

class SdlWindow {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window at the first size, or at the --scale asked for (as large as fits the
  // desktop, said on standard error when that is smaller), with the program's icon; shown once
  // the way of drawing it is settled. std::runtime_error when it cannot be opened or drawn in.
  explicit SdlWindow(const SdlOptions& options);
  ~SdlWindow() { release(); }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Where the picture lies among the window's output pixels.
  PixelRect destination() const;
  // Window coordinates (as events give them) in output pixels.
  std::pair<int, int> to_output(int x, int y) const;

  // Shows the screen when it changed, or whole when the window must be drawn again.
  void present_if_needed(const Display& display);
  Clock::time_point last_present() const { return last_present_; }
  // The window was uncovered, resized or restored, or the renderer lost its textures: the next
  // frame is drawn whole.
  void must_draw_again() { out_of_date_ = true; }
  void textures_lost();
  // Alt+Enter: full screen, or back to a window.
  void toggle_fullscreen();
  // The window system's pointer, shown or hidden as the program shows the mouse's.
  void show_pointer(bool show);
  // Whether the press of a button was passed on to the program, so that its release is too.
  bool& press_delivered(MouseButton button) {
    return press_delivered_[static_cast<std::size_t>(button)];
  }

 private:
  void open(const SdlOptions& options);
  // Software when asked, or when GL could only run on the processor, else SDL's renderer.
  void choose_renderer(Renderer wanted);
  void set_icon(const SdlOptions& options);
  void release();
  // The window's drawable size in pixels (larger than its size on a high-density screen).
  PixelSize output_size() const;
  // Draws what changed, or everything when `changed` is empty, into the window's pixels.
  void present_software(std::optional<ScreenArea> changed);
  void present_accelerated();

  bool square_pixels_;
  SDL_Window* window_ = nullptr;

  // Accelerated: SDL's renderer (GL) scales the frame.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // 640 x 350, the composed screen
  SDL_Texture* target_ = nullptr;  // the frame enlarged by whole factors
  PixelSize target_size_;
  std::vector<std::uint8_t> rgb_;

  // Software (no renderer): the picture is drawn straight into the window's surface.
  SDL_Surface* surface_ = nullptr;  // SDL's, remade by SDL when the window's size changes
  PixelSize surface_size_;
  SDL_Surface* staging_ = nullptr;  // 32-bit pixels, when the window's are of another kind
  PixelRect picture_;
  std::vector<Tap> columns_, rows_;
  std::array<std::uint32_t, 16> palette_{};

  // The screen as last shown, and the one being composed, as colour indices.
  std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<std::uint8_t> next_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
  std::array<std::uint8_t, kScreenHeight> changed_rows_{};  // of the frame being shown
  bool shown_valid_ = false;
  std::uint64_t shown_generation_ = 0;
  bool out_of_date_ = true;
  bool pointer_shown_ = true;  // SDL's default
  std::array<bool, 2> press_delivered_{};
  Clock::time_point last_present_{};
};

}  // namespace pc
