/*
 * Opens an SDL window and shows frames of palette indices in it by one of two paths, settled
 * during construction: a null renderer_ means the processor draws into the window's surface,
 * otherwise textures go through SDL's renderer. present_if_needed composes a frame into next_,
 * compares it with shown_, hands it to the path in use and then swaps the two buffers. Both paths
 * read next_ directly, so they rely on being called from there. out_of_date_ forces a whole frame
 * even when the screen is unchanged.
 */
#include "host/sdl_window.hpp"

#include <SDL.h>

#include <iostream>
#include <stdexcept>
#include <string>

#include "host/sdl_x11.hpp"
#include "pc/message.hpp"

namespace pc {
namespace {

std::string sdl_error(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

// The first window's size: the largest picture that fits most of the desktop, or the whole
// factor asked for, as large as fits.
PixelSize opening_size(const SdlOptions& options) {
  SDL_Rect usable{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const PixelSize area{usable.w, usable.h};
  if (options.scale <= 0) return first_window_size(area, options.square_pixels);
  const int fits = fitting_factor(area, options.square_pixels);
  int factor = options.scale;
  if (factor > fits) {
    message(std::cerr, "--scale=" + std::to_string(factor) + " does not fit the desktop (" +
                           std::to_string(area.width) + " x " + std::to_string(area.height) +
                           "); the window opens at --scale=" + std::to_string(fits));
    factor = fits;
  }
  return window_size(factor, options.square_pixels);
}

}  // namespace

SdlWindow::SdlWindow(const SdlOptions& options) : square_pixels_(options.square_pixels) {
  // A window half made is given back whole.
  try {
    open(options);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the handles are freed
    // here; those not yet made are null and are skipped.
    release();
    throw;
  }
}

void SdlWindow::open(const SdlOptions& options) {
  const PixelSize size = opening_size(options);
  // Hidden until the way of drawing is settled: making a GL renderer may make the window again.
  // Full screen (--fullscreen) takes effect as the window is shown.
  window_ = SDL_CreateWindow("KeypadSpell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                                 (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) throw std::runtime_error(sdl_error("cannot open the window"));
  const PixelSize smallest = picture_shape(options.square_pixels);
  SDL_SetWindowMinimumSize(window_, smallest.width / 2, smallest.height / 2);
  choose_renderer(options.renderer);
  SDL_ShowWindow(window_);
  set_icon(options);
}

void SdlWindow::choose_renderer(Renderer wanted) {
  // Where the window has no surface of its own (some video drivers), GL all the same.
  const auto use_surface = [&] { return SDL_GetWindowSurface(window_) != nullptr; };
  // SDL does not let a surface and a renderer share a window, so use_surface stands last: the
  // surface is asked for only once software drawing is wanted.
  bool software = (wanted == Renderer::Software ||
                   (wanted == Renderer::Auto && gl_runs_on_processor(window_))) &&
                  use_surface();
  if (!software) {
    const auto make_renderer = [&] {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
      // Render targets are preferred, not required: present_accelerated can draw without them.
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) throw std::runtime_error(sdl_error("cannot draw in the window"));
    };
    make_renderer();
    if (wanted == Renderer::Auto && renderer_is_software_gl(renderer_)) {
      // GL turned out to run on the processor after all.
      SDL_DestroyRenderer(renderer_);
      // Null is what selects the software path later, and it keeps release from destroying the
      // renderer twice.
      renderer_ = nullptr;
      software = use_surface();
      if (!software) make_renderer();
    }
  }
  // Three bytes for each of 640 x 350 pixels, 672000 in all; the software path has no use for
  // them.
  if (!software) rgb_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
}

void SdlWindow::set_icon(const SdlOptions& options) {
  const int n = options.icon_size;
  // The data must match the size exactly, since SDL reads n rows of n * 4 bytes: an icon of 32
  // needs 4096 bytes.
  if (n <= 0 || options.icon_rgba.size() != static_cast<std::size_t>(n) * n * 4) return;
  // SDL only reads the pixels: the window keeps a copy of its own.
  void* pixels = const_cast<std::uint8_t*>(options.icon_rgba.data());
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, n, n, 32, n * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;  // a window without its icon is still the program
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

// Textures go before the renderer that owns them, and the renderer before its window. surface_ is
// left out because it belongs to the window.
void SdlWindow::release() {
  if (staging_) SDL_FreeSurface(staging_);
  if (target_) SDL_DestroyTexture(target_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  staging_ = nullptr, target_ = frame_ = nullptr, renderer_ = nullptr, window_ = nullptr;
}

PixelSize SdlWindow::output_size() const {
  int w = 0, h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
  return {w, h};
}

PixelRect SdlWindow::destination() const {
  return letterbox(output_size(), square_pixels_);
}

// In a window 800 wide with 1600 output pixels, x = 100 becomes 100 * 1600 / 800 = 200. A window
// without size gives the coordinates back unchanged.
std::pair<int, int> SdlWindow::to_output(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const PixelSize out = output_size();
  if (ww <= 0 || wh <= 0) return {x, y};
  return {static_cast<int>(static_cast<std::int64_t>(x) * out.width / ww),
          static_cast<int>(static_cast<std::int64_t>(y) * out.height / wh)};
}

void SdlWindow::textures_lost() {
  // Every texture is gone; both are made again at the next frame.
  if (target_) SDL_DestroyTexture(target_);
  if (frame_) SDL_DestroyTexture(frame_);
  target_ = frame_ = nullptr;
  // Forgetting the size makes the comparison in present_accelerated fail, so target_ is made
  // again; with the old size kept it would stay null.
  target_size_ = {};
  out_of_date_ = true;
}

void SdlWindow::toggle_fullscreen() {
  // The desktop flag is several bits, one of them shared with plain full screen, so the whole mask
  // is compared.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  out_of_date_ = true;
}

void SdlWindow::show_pointer(bool show) {
  if (show == pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointer_shown_ = show;
}

void SdlWindow::present_if_needed(const Display& display) {
  if (!out_of_date_ && shown_generation_ == display.generation()) return;

  // Drawing that left the screen as it was (a field written again with the same text) shows no
  // new frame.
  display.compose_indices(next_.data());
  const bool whole = out_of_date_ || !shown_valid_;
  std::optional<ScreenArea> changed;
  if (!whole) {
    changed = changed_area(shown_.data(), next_.data(), changed_rows_.data());
    if (!changed) {
      // Noting the generation spares the next call from composing and comparing the same screen
      // again.
      shown_generation_ = display.generation();
      return;
    }
  }
  if (renderer_) {
    present_accelerated();
  } else {
    present_software(whole ? std::nullopt : changed);
  }
  // Only after drawing, as both paths read next_; if one throws, shown_ still describes the last
  // finished frame.
  std::swap(shown_, next_);
  shown_valid_ = true;
  shown_generation_ = display.generation();
  out_of_date_ = false;
  last_present_ = Clock::now();
}

void SdlWindow::present_software(std::optional<ScreenArea> changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) throw std::runtime_error(sdl_error("cannot draw in the window"));
  const PixelSize size{surface->w, surface->h};
  // The size is compared too, because a remade surface could come back at the same address.
  if (surface != surface_ || size != surface_size_) {
    // A new or resized window: where the picture goes, and how each output pixel samples it.
    surface_ = surface;
    surface_size_ = size;
    picture_ = letterbox(size, square_pixels_);
    const PixelSize k = prescale_factors(picture_);
    // Each tap names the one or two screen columns an output pixel shows. With a width of 800 and
    // a factor of 2 (1280 texels), pixel 0 falls inside column 0 and shows it alone, while pixel 1
    // lies between texels 1 and 2, so it mixes columns 0 and 1 with weight 230 of 256.
    columns_ = sharp_taps(picture_.width, kScreenWidth, k.width);
    rows_ = sharp_taps(picture_.height, kScreenHeight, k.height);
    const SDL_PixelFormat* f = surface->format;
    // draw_sharp blends each byte of a pixel separately, so every channel must fill a whole byte.
    // Other formats, such as 16-bit ones, are drawn in staging_ and converted by the blit.
    const bool bytes = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
                       f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (!bytes) {
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) throw std::runtime_error(sdl_error("cannot draw in the window"));
    }
    const SDL_PixelFormat* into = staging_ ? staging_->format : f;
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      palette_[i] = SDL_MapRGB(into, kPalette[i].r, kPalette[i].g, kPalette[i].b);
    }
    // A new surface holds no earlier picture to add to, so a partial update becomes a whole one.
    changed.reset();
  }

  SDL_Surface* target = staging_ ? staging_ : surface;
  const PixelRect area = changed ? output_area(columns_, rows_, *changed)
                                 : PixelRect{0, 0, picture_.width, picture_.height};
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  // The picture may not cover the window; the fill blackens the bars around it, which partial
  // updates never touch.
  if (!changed) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  // SDL counts the pitch in bytes, draw_sharp in 32-bit pixels.
  const std::ptrdiff_t pitch = target->pitch / 4;
  auto* origin = static_cast<std::uint32_t*>(target->pixels) +
                 static_cast<std::ptrdiff_t>(picture_.y) * pitch + picture_.x;
  draw_sharp(next_.data(), palette_, columns_, rows_, area, origin, pitch,
             changed ? changed_rows_.data() : nullptr);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  SDL_Rect rect{0, 0, size.width, size.height};
  if (changed) rect = {picture_.x + area.x, picture_.y + area.y, area.width, area.height};
  if (staging_) {
    // SDL_BlitSurface may write the clipped area back into its destination rectangle, so it gets a
    // copy and rect stays intact for the update below.
    SDL_Rect to = rect;
    SDL_BlitSurface(staging_, &rect, surface, &to);
  }
  if (changed) {
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

void SdlWindow::present_accelerated() {
  if (!frame_) {
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
    if (!frame_) throw std::runtime_error(sdl_error("cannot make the screen's texture"));
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  }
  for (std::size_t i = 0; i < next_.size(); ++i) {
    // The mask keeps the index within the 16 palette entries.
    const Rgb& c = kPalette[next_[i] & 0x0F];
    rgb_[3 * i] = c.r, rgb_[3 * i + 1] = c.g, rgb_[3 * i + 2] = c.b;
  }
  SDL_UpdateTexture(frame_, nullptr, rgb_.data(), kScreenWidth * 3);

  const PixelRect dest = destination();
  const PixelSize k = prescale_factors(dest);
  const PixelSize wanted{kScreenWidth * k.width, kScreenHeight * k.height};
  if (target_size_ != wanted) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                wanted.width, wanted.height);
    // After a failure the size stays empty, so the next frame tries again while this one takes the
    // fallback below.
    target_size_ = target_ ? wanted : PixelSize{};
  }

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const SDL_Rect to{dest.x, dest.y, dest.width, dest.height};
  bool drawn = false;
  if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
    // Stage 1: whole factors, nearest neighbour. Stage 2: the rest, filtered, only shrinking.
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    // When the enlarged frame already has the picture's size, filtering has nothing to shrink and
    // pixels are copied one to one.
    const bool exact = wanted.width == dest.width && wanted.height == dest.height;
    SDL_SetTextureScaleMode(target_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderClear(renderer_);
    drawn = SDL_RenderCopy(renderer_, target_, nullptr, &to) == 0;
  }
  if (!drawn) {
    // A renderer without render targets: nearest neighbour all the way.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &to);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace pc
