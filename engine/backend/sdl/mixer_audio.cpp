// The playing backend on SDL_mixer. Game channel n is SDL_mixer channel n-1;
// music goes through SDL_mixer's one music stream, and we remember which game
// channel it was played on so the game can pause, stop and ask about it there.
// A sound effect whose length its file's header tells is decoded later: when
// it first plays, or one a frame from update() (the game loads every effect
// as it starts, and decoding them all held the first frame back, the more so
// in the browser).
#include "engine/backend/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/playback_choice.h"
#include "engine/audio/sound_lengths.h"
#include "engine/backend/sdl/mixer_device.h"
#include "engine/core/log.h"

namespace vex {
namespace {

struct Loaded {
  std::shared_ptr<Sound> sound;
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  std::string undecoded;  ///< the path of an effect not decoded yet
};

// SDL_mixer's full volume is 128, so 0.5 becomes 64 and 0.3 becomes 38.
int mixVolume(double v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

class MixerAudio final : public Audio {
 public:
  // The device must already be open, since the mixer's channels are set up at once; makeMixerAudio
  // checks that.
  MixerAudio(std::string resourceDir, std::unique_ptr<audio_detail::MixerDevice> device)
      : resourceDir_(std::move(resourceDir)), device_(std::move(device)) {
    Mix_AllocateChannels(kChannelCount);
    // We pick channels ourselves; SDL_mixer's own reservation stays unused.
    Mix_ReserveChannels(0);
    for (int c = 0; c < kChannelCount; ++c) Mix_Volume(c, MIX_MAX_VOLUME);
    volumes_.fill(1.0);
  }

  ~MixerAudio() override {
    // Everything is halted first, so that nothing is still playing from the memory freed below.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [key, loaded] : loaded_) {
      if (loaded.chunk) Mix_FreeChunk(loaded.chunk);
      if (loaded.music) Mix_FreeMusic(loaded.music);
    }
    // device_ closes SDL_mixer after the sounds are gone.
  }

  SoundPtr loadSound(const std::string& file) override { return load(file, false); }
  SoundPtr loadStream(const std::string& file) override { return load(file, true); }

  int play(const SoundPtr& sound, PlayOptions options) override {
    if (!sound) return 0;  // its load failed and was logged then
    Loaded* loaded = find(*sound);
    if (!loaded) {
      logError("audio: play() with a sound this backend did not load");
      return 0;
    }
    if (!loaded->music && !decode(*loaded)) return 0;
    const int channel = choosePlayChannel(*this, *sound, options.channel);
    if (channel == 0) return 0;
    if (loaded->music) {
      Mix_HaltChannel(channel - 1);
      // SDL_mixer counts music passes in total, where 0 and 1 both mean once.
      const int passes = options.loops < 0 ? -1 : options.loops + 1;
      if (Mix_PlayMusic(loaded->music, passes) != 0) {
        logWarning("audio: cannot play music " + sound->file + ": " + Mix_GetError());
        musicChannel_ = 0;
        return 0;
      }
      Mix_VolumeMusic(mixVolume(volumes_[channel]));
      musicChannel_ = channel;
      return channel;
    }
    if (channel == musicChannel_) stopMusic();
    if (Mix_PlayChannel(channel - 1, loaded->chunk, options.loops) < 0) {
      logWarning("audio: cannot play " + sound->file + ": " + Mix_GetError());
      return 0;
    }
    return channel;
  }

  // The reservation only moves the start of findFreeChannel's search.
  void reserveChannels(int n) override { reserved_ = std::clamp(n, 0, kChannelCount); }
  int reservedChannels() const override { return reserved_; }

  void setVolume(int channel, double volume) override {
    const double v = std::clamp(volume, 0.0, 1.0);
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      // The exact value is kept beside the mixer's rounded one: volume() returns it, and music
      // started later on this channel uses it.
      volumes_[c] = v;
      Mix_Volume(c - 1, mixVolume(v));
      if (c == musicChannel_) Mix_VolumeMusic(mixVolume(v));
    });
  }
  double volume(int channel) const override { return valid(channel) ? volumes_[channel] : 0; }

  void pause(int channel) override {
    // SDL_mixer stores a pause as the SDL_GetTicks() of that moment, so a pause
    // in the very first millisecond of SDL's clock would read as "not paused".
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      // Both the music and the mixer channel are paused, since either may hold this game channel's
      // sound.
      if (c == musicChannel_ && musicActive()) Mix_PauseMusic();
      Mix_Pause(c - 1);
    });
  }
  void resume(int channel) override {
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      if (c == musicChannel_ && musicActive()) Mix_ResumeMusic();
      Mix_Resume(c - 1);
    });
  }
  void stop(int channel) override {
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      if (c == musicChannel_) stopMusic();
      Mix_HaltChannel(c - 1);
    });
  }

  bool isPlaying(int channel) const override {
    if (!valid(channel)) return false;
    if (channel == musicChannel_ && musicActive()) return true;
    // Mix_Playing also counts a paused channel, so a paused sound is still playing here and keeps
    // its channel from being handed out as free.
    return Mix_Playing(channel - 1) != 0;
  }
  bool isPaused(int channel) const override {
    if (!valid(channel)) return false;
    if (channel == musicChannel_ && musicActive()) return Mix_PausedMusic() != 0;
    return Mix_Playing(channel - 1) != 0 && Mix_Paused(channel - 1) != 0;
  }
  int findFreeChannel() const override {
    // With two channels reserved the search starts at 3; 0 means that all the rest are busy.
    for (int c = reserved_ + 1; c <= kChannelCount; ++c) {
      if (!isPlaying(c)) return c;
    }
    return 0;
  }

  void update(double /*nowMs*/) override {
    if (musicChannel_ != 0 && !musicActive()) musicChannel_ = 0;
    while (!toDecode_.empty()) {
      auto it = loaded_.find(toDecode_.front());
      toDecode_.erase(toDecode_.begin());
      if (it != loaded_.end() && !it->second.undecoded.empty()) {
        decode(it->second);
        break;
      }
    }
  }
  const std::vector<PlayRecord>& plays() const override { return noPlays_; }

 private:
  static bool valid(int channel) { return isAudioChannel(channel); }

  bool musicActive() const {
    return musicChannel_ != 0 && (Mix_PlayingMusic() != 0 || Mix_PausedMusic() != 0);
  }
  void stopMusic() {
    Mix_HaltMusic();
    musicChannel_ = 0;
  }

  Loaded* find(const Sound& sound) {
    for (auto& [key, loaded] : loaded_) {
      if (loaded.sound.get() == &sound) return &loaded;
    }
    return nullptr;
  }

  /// Decodes an effect loaded undecoded; false (logged once) when it cannot be.
  bool decode(Loaded& loaded) {
    if (loaded.chunk) return true;
    if (loaded.undecoded.empty()) return false;
    loaded.chunk = Mix_LoadWAV(loaded.undecoded.c_str());
    if (!loaded.chunk)
      logWarning("audio: cannot load sound " + loaded.sound->file + ": " + Mix_GetError());
    loaded.undecoded.clear();
    return loaded.chunk != nullptr;
  }

  SoundPtr load(const std::string& requested, bool stream) {
    const std::string file = playableSoundFile(requested, [this](const std::string& f) {
      return soundFileExists((std::filesystem::path(resourceDir_) / f).string());
    });
    const std::string key = (stream ? "stream:" : "sound:") + file;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.sound;

    const std::string path = (std::filesystem::path(resourceDir_) / file).string();
    if (!soundFileExists(path)) {
      logWarning("audio: missing sound file " + file);
      return nullptr;
    }
    Loaded loaded;
    loaded.sound = std::make_shared<Sound>();
    loaded.sound->file = file;
    loaded.sound->id = static_cast<int>(loaded_.size()) + 1;
    loaded.sound->stream = stream;
    if (stream) {
      loaded.music = Mix_LoadMUS(path.c_str());
      if (!loaded.music) {
        logWarning("audio: cannot load music " + file + ": " + Mix_GetError());
        return nullptr;
      }
      loaded.sound->durationMs = audio_detail::musicDurationMs(loaded.music);
    } else if (auto ms = headerDurationMs(path)) {
      loaded.sound->durationMs = *ms;
      loaded.undecoded = path;
      toDecode_.push_back(key);
    } else {
      loaded.chunk = Mix_LoadWAV(path.c_str());
      if (!loaded.chunk) {
        logWarning("audio: cannot load sound " + file + ": " + Mix_GetError());
        return nullptr;
      }
      loaded.sound->durationMs = device_->chunkDurationMs(*loaded.chunk);
    }
    SoundPtr result = loaded.sound;
    loaded_[key] = std::move(loaded);
    return result;
  }

  /// An effect's length from its header, for the files read that way (Ogg Vorbis, plain WAV).
  static std::optional<double> headerDurationMs(const std::string& path) {
    if (auto ms = plainWavDurationMs(path, false)) return ms;
    return oggDurationMs(path);
  }

  std::string resourceDir_;
  std::unique_ptr<audio_detail::MixerDevice> device_;
  std::map<std::string, Loaded> loaded_;
  std::vector<std::string> toDecode_;  ///< keys of effects loaded undecoded, oldest first
  std::array<double, kChannelCount + 1> volumes_{};  // index 0 unused
  std::vector<PlayRecord> noPlays_;
  int reserved_ = 0;
  int musicChannel_ = 0;  ///< the game channel the music stream was played on, 0 for none
};

}  // namespace

std::unique_ptr<Audio> openMixerAudio(const std::string& resourceDir) {
  auto device = std::make_unique<audio_detail::MixerDevice>(false);
  if (!device->ok()) {
    logWarning("audio: no audio device (" + device->error() + "); sounds will only be recorded");
    return nullptr;
  }
  return std::make_unique<MixerAudio>(resourceDir, std::move(device));
}

std::unique_ptr<Audio> makeMixerAudio(const std::string& resourceDir) {
  if (std::unique_ptr<Audio> audio = openMixerAudio(resourceDir)) return audio;
  return makeRecordingAudio(resourceDir, makeMixerDecoder());
}

}  // namespace vex
