#include "engine/backend/sdl/renderer_choice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/log.h"

namespace vex {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string rendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return r && SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "";
}

// The GL_RENDERER string of the context SDL's GL renderer made current.
std::string glRendererString() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

// True when the window's X server offers no way for GL to reach a graphics
// card (no DRI2 or DRI3, no NVIDIA GLX): GL there can only be Mesa drawing on
// the CPU (Xvfb, a remote display). Asked through the libX11 SDL has loaded
// already, so it costs neither a GL driver nor a link dependency.
bool xServerHasNoDirectGl(SDL_Window* window) {
#ifndef SDL_VIDEO_DRIVER_X11
  (void)window;  // the browser's SDL has no X11 and a canvas's GL is the browser's
  return false;
#else
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  bool none = query != nullptr;
  for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (none && query(info.info.x11.display, ext, &opcode, &event, &error)) none = false;
  }
  dlclose(x11);
  return none;
#endif
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
  // Straight into the window: with framebuffer acceleration SDL would send
  // every frame through a GL texture, which is the software GL we avoid.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool isSoftwareGl(const std::string& glRenderer) {
  const std::string s = lower(glRenderer);
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                           "software renderer", "basic render driver", "swiftshader"})
    if (s.find(word) != std::string::npos) return true;
  return false;
}

RendererChoice chooseWindowRenderer(SDL_Window* window) {
  RendererChoice c;
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) {
    c.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    c.why = "as SDL_RENDER_DRIVER asks";
  } else if (const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft == '1') {
    c.why = "LIBGL_ALWAYS_SOFTWARE is set";
  } else if (xServerHasNoDirectGl(window)) {
    c.why = "the X server has no direct GL (no DRI2, DRI3 or NV-GLX), so GL would draw on the CPU";
  } else {
    c.renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const std::string name = rendererName(c.renderer);
    const std::string gl = name.rfind("opengl", 0) == 0 ? glRendererString() : "";
    if (!c.renderer) {
      c.why = std::string("no accelerated renderer (") + SDL_GetError() + ")";
    } else if (isSoftwareGl(gl)) {
      c.why = "GL is " + gl + ", which draws on the CPU";
      SDL_DestroyRenderer(c.renderer);
      c.renderer = nullptr;
    } else {
      c.why = gl.empty() ? "accelerated" : "GL on " + gl;
    }
  }
  if (!c.renderer && !(asked && *asked)) c.renderer = softwareRenderer(window);
  if (!c.renderer) {
    logError(std::string("cannot make a renderer: ") + SDL_GetError());
    return c;
  }
  const std::string name = rendererName(c.renderer);
  c.software = name == "software";
  logInfo("renderer: " + name + ", " + c.why);
  return c;
}

}  // namespace vex
