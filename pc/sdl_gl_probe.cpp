/*
 * Tells whether OpenGL is drawn by the processor: one test needs just a window and looks at the
 * environment and the X server, the other asks a live renderer for its name. Both answer false
 * when they cannot tell.
 */
#include "pc/sdl_gl_probe.hpp"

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
  // Unset, empty, "0" and "false" in any case do not force software; "1" does.
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
      forced && *forced && std::strcmp(forced, "0") != 0 && strcasecmp(forced, "false") != 0) {
    return true;
  }
#if defined(KEYPADSPELL_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before filling the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    ::Display* display = info.info.x11.display;
    // One direct rendering extension on the server is enough to answer false.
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

bool renderer_is_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  // Six characters are compared, so "opengles2" passes too.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString answers for the context current on this thread.
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  return name && is_software_gl_name(reinterpret_cast<const char*>(name));
}

}  // namespace pc
