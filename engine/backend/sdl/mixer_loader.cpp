// Loads the mixer's module from the folder the SDL module was loaded from (the
// build's folder, or the installed module folder), and opens the device there.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "engine/backend/sdl/mixer_audio.h"
#include "engine/core/log.h"

namespace vex {
namespace {
constexpr const char* kModuleName = "vexwings-mixer.so";
constexpr const char* kMakerName = "vex_open_mixer_audio";

/// Where this code was loaded from; empty when it cannot be told.
std::filesystem::path thisModulesFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&thisModulesFolder), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path() : file.parent_path();
}
}  // namespace

std::unique_ptr<Audio> loadMixerAudio(const std::string& resourceDir) {
  const std::filesystem::path path = thisModulesFolder() / kModuleName;
  // Never closed: SDL_mixer's decoders and the sounds made here run its code.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    logWarning(std::string("audio: cannot load ") + path.string() + ": " +
               (why ? why : "unknown error") + "; sounds will only be recorded");
    return nullptr;
  }
  using Maker = Audio* (*)(const char*);
  auto open = reinterpret_cast<Maker>(dlsym(module, kMakerName));
  if (!open) {
    logWarning("audio: " + path.string() + " has no " + kMakerName +
               "; sounds will only be recorded");
    return nullptr;
  }
  return std::unique_ptr<Audio>(open(resourceDir.c_str()));
}

}  // namespace vex
