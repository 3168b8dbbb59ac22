#pragma once
// The engine config of the developer harnesses: a headless desktop game over
// the given documents and resource folders, as the binary's --headless runs it.
#include <filesystem>

#include "engine/core/engine.h"

namespace vex::tools {

inline EngineConfig headlessConfig(const std::filesystem::path& docs,
                                   const std::filesystem::path& res) {
  EngineConfig c;
  c.resourceDir = res;
  c.documentsDir = docs;
  c.device = *findDeviceProfile("desktop");
  c.headless = true;
  return c;
}

}  // namespace vex::tools
