/*
 * Tells whether GL would draw on the processor, first by a guess from the environment and the X
 * server's extensions, then by the name a finished renderer's GL reports. Without both X11 macros
 * the guess rests on the environment alone. A separate handler filters one X error for the whole
 * process.
 */
#include "host/sdl_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <strings.h>
#include <array>
#include <cstdlib>
#include <cstring>

namespace pc {

bool is_software_gl_name(std::string_view name) {
  for (const std::string_view rasteriser :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (name.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

bool gl_runs_on_processor(SDL_Window* window) {
  // Empty, 0 and false in any letter case count as not set; 1 gives true at once.
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
      forced && *forced && std::strcmp(forced, "0") != 0 && strcasecmp(forced, "false") != 0) {
    return true;
  }
#if defined(KEYPADSPELL_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // SDL may be running on another driver, such as Wayland, and then the x11 member does not apply.
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    ::Display* display = info.info.x11.display;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (XQueryExtension(display, extension, &opcode, &event, &error)) return false;
    }
    return true;
  }
#else
  (void)window;
#endif
  return false;
}

#if defined(KEYPADSPELL_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

XErrorHandler g_previous_handler = nullptr;
bool g_handler_installed = false;

int on_x_error(::Display* display, XErrorEvent* error) {
  constexpr unsigned char kSendEvent = 25;  // X_SendEvent
  if (error->error_code == BadWindow && error->request_code == kSendEvent) return 0;
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}

}  // namespace
#endif

void ignore_late_wakeup_errors() {
#if defined(KEYPADSPELL_X11) && defined(SDL_VIDEO_DRIVER_X11)
  // A second installation would record on_x_error as its own predecessor, and any error passed on
  // would recurse without end.
  if (g_handler_installed) return;
  g_previous_handler = XSetErrorHandler(on_x_error);
  g_handler_installed = true;
#endif
}

bool renderer_is_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString answers for the context current on this thread, so this belongs right after the
  // renderer is made.
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  return name && is_software_gl_name(reinterpret_cast<const char*>(name));
}

}  // namespace pc
