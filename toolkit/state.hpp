#pragma once
// What a Toolkit keeps between calls, made of the parts that the files implementing it share.
// Not for screens.

#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.hpp"
#include "toolkit/form.hpp"
#include "toolkit/light_bar.hpp"
#include "toolkit/painter.hpp"
#include "toolkit/raster.hpp"
#include "toolkit/toolkit.hpp"
#include "toolkit/window.hpp"

namespace tk {

inline constexpr int kMaxIconSets = 16;

namespace detail {

struct Icon {
  int width = 0, height = 0;
  const std::uint8_t* picture = nullptr;
};

}  // namespace detail

struct Toolkit::State {
  explicit State(pc::Machine& m) : painter(m.display), form(m, painter), bar(m, painter) {}

  detail::Painter painter;  // the pixels and the frame styles

  // What initialise found in force.
  int recorded_mode = pc::kTextMode;
  std::uint16_t recorded_cursor_shape = 0x0607;

  std::array<detail::Glyphs, kMaxSets> charsets{};
  // Only the location of a library is kept; its icons point into it.
  std::array<std::vector<detail::Icon>, kMaxIconSets + 1> icon_sets{};
  detail::Windows windows;
  detail::Form form;
  detail::LightBar bar;
};

}  // namespace tk
