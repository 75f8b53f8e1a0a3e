#pragma once
// The EGA/VGA adapter as the program sees it: a 640 x 350 plane of 4-bit colour indices
// (video mode 0x10), the text cursor that the toolkit places over it, and the mode record.

#include <array>
#include <cstdint>

namespace pc {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kGraphicsMode = 0x10;  // 640 x 350, 16 colours
inline constexpr int kTextMode = 0x03;      // what DOS was in before the program started

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour palette of mode 0x10.
// clang-format off
inline constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// Adapter type codes as the display query reports them.
enum class AdapterType : std::uint8_t {
  None = 0,
  MDA = 1,
  CGA = 2,
  EGA = 3,
  MCGA = 4,
  VGA = 5,
  Hercules = 0x80,
};

// The text cursor is an overlay: it shows on screen and in screenshots but is not part of the
// framebuffer, so reading the screen back as text never sees it.
struct TextCursor {
  bool visible = false;
  int x = 0, y = 0;                 // top-left pixel of the cell it stands in
  int width = 8;                    // pixels
  int first_row = 0, last_row = 0;  // pixel rows within the cell, inclusive
  std::uint8_t colour = 15;
};

class Display {
 public:
  using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

  std::uint8_t pixel(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  void set_pixel(int x, int y, std::uint8_t colour) {
    pixels_[y * kScreenWidth + x] = colour & 0x0F;
    ++generation_;
  }
  // Fills a rectangle, clipped to the screen.
  void fill(int x, int y, int width, int height, std::uint8_t colour);

  Framebuffer& pixels() { return pixels_; }
  const Framebuffer& pixels() const { return pixels_; }
  // Call after writing through pixels() directly, so that back ends know to show a new frame.
  void touch() { ++generation_; }
  std::uint64_t generation() const { return generation_; }

  // Setting a mode clears the screen, as the BIOS does.
  int mode() const { return mode_; }
  void set_mode(int mode);

  // The BIOS text-cursor shape (start line << 8 | end line); recorded and restored at exit.
  std::uint16_t cursor_shape() const { return cursor_shape_; }
  void set_cursor_shape(std::uint16_t shape) { cursor_shape_ = shape; }

  TextCursor& cursor() { return cursor_; }
  const TextCursor& cursor() const { return cursor_; }
  void set_cursor(const TextCursor& cursor) {
    cursor_ = cursor;
    ++generation_;
  }

  // The screen as the user sees it, cursor included, as 8-bit RGB triples row by row.
  void compose_rgb(std::uint8_t* out) const;
  // The same as palette indices, one byte a pixel (kScreenWidth * kScreenHeight bytes).
  void compose_indices(std::uint8_t* out) const;

 private:
  Framebuffer pixels_{};
  std::uint64_t generation_ = 0;
  int mode_ = kTextMode;
  std::uint16_t cursor_shape_ = 0x0607;
  TextCursor cursor_;
};

}  // namespace pc
