// The mixer's module (vexwings-mixer.so): SDL_mixer and the libraries it
// brings, loaded by the SDL module once the window's first frame is shown
// (loadMixerAudio in mixer_loader.cpp).
#include "engine/backend/sdl/mixer_audio.h"

// The module's one entry point: the playing backend, or null when no device
// opens; the caller owns it.
extern "C" __attribute__((visibility("default"))) vex::Audio* vex_open_mixer_audio(
    const char* resourceDir) {
  return vex::openMixerAudio(resourceDir).release();
}
