#pragma once
// Sound on SDL_mixer: the playing backend of the window, and the decoder that
// tells the recording backend how long each file plays.
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace vex {

/// SDL_mixer at 22050 Hz with Audio::kChannelCount channels; music streams play
/// through SDL_mixer's music stream but are addressed by the channel they were
/// played on. Falls back to the recording backend (logged once) when no audio
/// device opens. `resourceDir` is copied; the returned object owns the device
/// and every sound.
std::unique_ptr<Audio> makeMixerAudio(const std::string& resourceDir);
/// The same without the fallback: null (logged) when no audio device opens.
std::unique_ptr<Audio> openMixerAudio(const std::string& resourceDir);
/// openMixerAudio from the mixer's own module (vexwings-mixer.so, beside the
/// SDL module), which brings SDL_mixer and its libraries: loaded only here, so
/// that a run starts without them. Null (logged) when it cannot be loaded or
/// no device opens. Any thread may call it while the game's thread starts no
/// SDL subsystem of its own; one SDL did not make ends with SDL_TLSCleanup().
std::unique_ptr<Audio> loadMixerAudio(const std::string& resourceDir);

/// The lengths SDL_mixer gives its sounds, worked out without any audio
/// device: read from the files' headers where sound_lengths.h can, and by
/// loading the WAV with SDL where it cannot.
std::unique_ptr<SoundDecoder> makeMixerDecoder();
/// Only the SDL half: WAV files loaded and converted with SDL.
std::unique_ptr<SoundDecoder> makeSdlWavDecoder();

}  // namespace vex
