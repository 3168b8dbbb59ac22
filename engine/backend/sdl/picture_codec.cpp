#include "engine/backend/sdl/picture_codec.h"

#include <SDL_image.h>
#include <dlfcn.h>

namespace vex::picture_codec {
namespace {

struct Codec {
  decltype(&IMG_Load) load = nullptr;
  decltype(&IMG_SavePNG) savePng = nullptr;
  std::string error;  ///< why there is none, when there is none
};

template <typename Fn>
bool find(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

// Loaded once for every thread (the first waits, the others wait for it); the
// decoders' own libraries are loaded (by IMG_Init) before any thread decodes,
// since SDL_image loads them unguarded.
Codec openCodec() {
  Codec c;
#if defined(__EMSCRIPTEN__)
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  c.load = IMG_Load;
  c.savePng = IMG_SavePNG;
#else
  constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";
  // Never closed: the surfaces it makes may be freed by it to the end.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  decltype(&IMG_Init) init = nullptr;
  if (!library) {
    const char* why = dlerror();
    c.error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error");
    return c;
  }
  if (!find(library, "IMG_Init", init) || !find(library, "IMG_Load", c.load) ||
      !find(library, "IMG_SavePNG", c.savePng)) {
    c.load = nullptr;
    c.savePng = nullptr;
    c.error = std::string(kLibrary) + " lacks IMG_Init, IMG_Load or IMG_SavePNG";
    return c;
  }
  init(IMG_INIT_PNG | IMG_INIT_JPG);
#endif
  return c;
}

const Codec& codec() {
  static const Codec c = openCodec();
  return c;
}

}  // namespace

SDL_Surface* load(const std::string& path, std::string& error) {
  const Codec& c = codec();
  if (!c.load) {
    error = c.error;
    return nullptr;
  }
  SDL_Surface* s = c.load(path.c_str());
  if (!s) error = SDL_GetError();
  return s;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  const Codec& c = codec();
  if (!c.savePng) {
    error = c.error;
    return false;
  }
  if (c.savePng(surface, path.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace vex::picture_codec
