#pragma once
// What the window back end needs of X11 itself, kept apart from it because the X11 headers define
// macros (None, Bool, Status) that would rewrite names elsewhere: whether GL would run on the
// processor (then the window is drawn without GL, see Renderer), and a guard against one race.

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

// SDL wakes its own wait for events by sending an event to its window over a second connection to
// the X server. When the window is destroyed just then (the program ends as the window is
// closed), the server can answer that event with BadWindow, which Xlib's default handler turns
// into the end of the process (status 1) as SDL closes that connection. This installs a handler
// that ignores exactly that error and passes every other one on to the handler it replaced. Call
// it before SDL opens the display, so that SDL, which puts back the handler it found when it
// closes the display, puts back this one. Once per process (Xlib's handler is one for the whole
// process); nothing without X11.
void ignore_late_wakeup_errors();

}  // namespace pc
