#pragma once
// Whether GL would run on the processor: then the window is drawn without GL (see Renderer). Kept
// apart from the back end because the X11 headers it needs define macros (None, Bool, Status)
// that would rewrite names elsewhere.

#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace pc {

// Mesa's rasterisers that run on the processor, by the renderer name GL gives (GL_RENDERER).
bool is_software_gl_name(std::string_view gl_renderer);

// Asked before any GL library is loaded: true when GL could only run on the processor. It is so
// when LIBGL_ALWAYS_SOFTWARE asks for it, or on an X server that offers no direct rendering
// (neither DRI3, DRI2 nor NVIDIA's GLX), as Xvfb and X servers without a graphics driver do.
// False when unsure: the renderer's own name then decides (renderer_is_software_gl).
bool gl_runs_on_processor(SDL_Window* window);

// A renderer that SDL made with GL whose GL driver is one of the processor's rasterisers.
bool renderer_is_software_gl(SDL_Renderer* renderer);

}  // namespace pc
