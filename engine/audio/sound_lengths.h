#pragma once
// How long sound files play, read from their headers without decoding them
// and without SDL: a headless run learns every sound's length at start-up,
// and loading SDL for that alone cost more than the rest of the launch. The
// lengths are the ones SDL_mixer gives once its device is open.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace vex {

/// The format the mixer opens its device in: what a sound effect's length is counted in.
inline constexpr int kMixerRate = 22050;
inline constexpr int kMixerChannels = 2;
inline constexpr int kMixerBytesPerSample = 2;  // signed 16-bit

/// Ogg Vorbis: the rate from the identification header, the sample count from
/// the granule position of the last page. Nullopt when the file is not that.
std::optional<double> oggDurationMs(const std::string& path);

/// A plain PCM WAV (8 or 16 bits, mono or stereo, at the mixer's rate, with
/// nothing but its format, data and LIST chunks, whole): a sound effect's
/// length once converted to the mixer's format, or a stream's at its own
/// rate. Nullopt for every other WAV, which needs SDL's own reading.
std::optional<double> plainWavDurationMs(const std::string& path, bool stream);

/// Reads Ogg Vorbis and plain WAV files itself and hands every other file to
/// the decoder `makeFallback` makes, made the first time one is needed (so a
/// game whose files are all plain never makes it). A null `makeFallback`, or
/// one that returns null, leaves such files without a length (logged).
std::unique_ptr<SoundDecoder> makeSoundLengthReader(
    std::function<std::unique_ptr<SoundDecoder>()> makeFallback);

}  // namespace vex
