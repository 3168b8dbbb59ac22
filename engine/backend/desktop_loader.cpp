#include <dlfcn.h>

#include <system_error>

#include "engine/backend/desktop.h"

namespace vex {
namespace fs = std::filesystem;

std::unique_ptr<Desktop> loadDesktop(const std::vector<fs::path>& candidates, std::string& error) {
  for (const fs::path& path : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    // Never closed: SDL registers exit handlers and the objects made here run its code.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      // Piece by piece: GCC 12 at -O3 takes a + chain here for an overlapping copy.
      error = "cannot load ";
      error += path.string();
      error += ": ";
      error += why ? why : "unknown error";
      return nullptr;
    }
    using Maker = Desktop* (*)();
    auto make = reinterpret_cast<Maker>(dlsym(module, kDesktopMakerName));
    if (!make) {
      error = path.string();
      error += " has no ";
      error += kDesktopMakerName;
      return nullptr;
    }
    return std::unique_ptr<Desktop>(make());
  }
  error = "the desktop backend is missing; looked for";
  for (const fs::path& path : candidates) {
    error += ' ';
    error += path.string();
  }
  return nullptr;
}

}  // namespace vex
