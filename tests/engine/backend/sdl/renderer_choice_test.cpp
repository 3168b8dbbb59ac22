// Telling a GL that draws on the CPU from one on a graphics card, by the
// GL_RENDERER strings real drivers report.
#include "engine/backend/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(RendererChoiceTest, SoftwareRasterisersAreKnownByTheirRendererString) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"SwiftShader Device (LLVM 10.0.0)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Xe Graphics)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSoftwareGl(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace vex
