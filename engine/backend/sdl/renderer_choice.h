#pragma once
// Which SDL renderer draws the window.
//
// The user's SDL_RENDER_DRIVER, when set, is taken as it is. Otherwise the
// window gets GL with vsync when GL runs on a graphics card. Where GL is only
// a software rasteriser (Mesa's llvmpipe, softpipe or swrast, told by the
// GL_RENDERER string of a context made on the window) or there is no GL at
// all, it gets SDL's software renderer writing straight into the window's
// framebuffer: on such machines that costs a third of what llvmpipe does.
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace vex {

struct RendererChoice {
  SDL_Renderer* renderer = nullptr;  ///< null when none could be made (logged)
  bool software = false;             ///< SDL's software renderer
  std::string why;                   ///< one line for the log
};

/// Makes the renderer for `window` and logs the choice once.
RendererChoice chooseWindowRenderer(SDL_Window* window);

/// True for the GL_RENDERER string of a rasteriser that runs on the CPU.
bool isSoftwareGl(const std::string& glRenderer);

}  // namespace vex
