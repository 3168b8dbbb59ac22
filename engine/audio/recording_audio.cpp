// The recording backend: nothing is heard; every play is written down with the
// virtual time it starts and ends, so headless runs and tests see the same
// channel traffic (including "no free channel") as the game does with sound.
#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/playback_choice.h"
#include "engine/core/log.h"

namespace vex {
namespace {

// Infinity stays infinite when resume() adds paused time and is later than any clock value, so an
// endless play holds its channel until it is stopped.
constexpr double kForever = std::numeric_limits<double>::infinity();

struct Channel {
  int record = -1;  ///< index into plays_, -1 when idle
  bool paused = false;
  // Means something only while paused is set; resume() measures the pause from it.
  double pausedAtMs = 0;
  double volume = 1;
};

// Simulates channels by arithmetic on times: play() writes a PlayRecord with its computed end, and
// busy() compares that end with nowMs_, which only update() moves. A channel names its record by
// index, not pointer, because plays_ may move its elements as it grows; records are not erased, so
// an index stays good.
class RecordingAudio final : public Audio {
 public:
  RecordingAudio(std::string resourceDir, std::unique_ptr<SoundDecoder> decoder)
      : resourceDir_(std::move(resourceDir)), decoder_(std::move(decoder)) {}

  SoundPtr loadSound(const std::string& file) override { return load(file, false); }
  SoundPtr loadStream(const std::string& file) override { return load(file, true); }

  int play(const SoundPtr& sound, PlayOptions options) override {
    if (!sound) return 0;  // its load failed and was logged then
    if (!owns(*sound)) {
      logError("audio: play() with a sound this backend did not load");
      return 0;
    }
    const int channel = choosePlayChannel(*this, *sound, options.channel);
    // Refused plays return before anything is stopped, so they leave the current music running.
    // With channel 0 the search also comes before stopStreams(), so the channel held by the old
    // music does not count as free.
    if (channel == 0) return 0;
    // Closes the old record while the channel still points at it; the index is overwritten below.
    stop(channel);
    if (sound->stream) stopStreams();

    PlayRecord record;
    record.file = sound->file;
    record.channel = channel;
    record.startMs = nowMs_;
    record.loops = options.loops;
    record.volume = channels_[channel].volume;
    // loops counts extra passes: a 500 ms sound with loops 2, started at 1000, ends at 1000 + 500
    // * 3 = 2500.
    record.endMs =
        options.loops < 0 ? kForever : nowMs_ + sound->durationMs * (options.loops + 1.0);
    plays_.push_back(record);
    streams_[channel] = sound->stream;
    channels_[channel].record = static_cast<int>(plays_.size()) - 1;
    channels_[channel].paused = false;
    return channel;
  }

  void reserveChannels(int n) override { reserved_ = std::clamp(n, 0, kChannelCount); }
  int reservedChannels() const override { return reserved_; }

  // A record keeps the volume its play started with; a change here shows only in later records.
  void setVolume(int channel, double volume) override {
    const double v = std::clamp(volume, 0.0, 1.0);
    forEachAudioChannel(channel, kChannelCount, [&](int c) { channels_[c].volume = v; });
  }
  double volume(int channel) const override {
    return valid(channel) ? channels_[channel].volume : 0;
  }

  void pause(int channel) override {
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      Channel& ch = channels_[c];
      if (!busy(c) || ch.paused) return;
      ch.paused = true;
      ch.pausedAtMs = nowMs_;
    });
  }
  void resume(int channel) override {
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      Channel& ch = channels_[c];
      // busy() has to be asked while paused is still set, since the old end may already lie behind
      // the clock. A play due to end at 1500, paused at 1000 and resumed at 1800, now ends at
      // 2300.
      if (!busy(c) || !ch.paused) return;
      ch.paused = false;
      // The channel's clock stood still while paused: the end moves on by as much.
      plays_[ch.record].endMs += nowMs_ - ch.pausedAtMs;
    });
  }
  void stop(int channel) override {
    forEachAudioChannel(channel, kChannelCount, [&](int c) {
      Channel& ch = channels_[c];
      // A play that has run out keeps its earlier end; only one still holding the channel is cut
      // short at the current time.
      if (busy(c)) plays_[ch.record].endMs = nowMs_;
      ch.record = -1;
      ch.paused = false;
    });
  }

  bool isPlaying(int channel) const override { return valid(channel) && busy(channel); }
  bool isPaused(int channel) const override {
    return valid(channel) && busy(channel) && channels_[channel].paused;
  }
  int findFreeChannel() const override {
    // With every channel reserved the loop does not run and the answer is 0.
    for (int c = reserved_ + 1; c <= kChannelCount; ++c) {
      if (!busy(c)) return c;
    }
    return 0;
  }

  void update(double nowMs) override {
    // Set first, because busy() below judges against it.
    nowMs_ = nowMs;
    for (int c = 1; c <= kChannelCount; ++c) {
      if (channels_[c].record >= 0 && !busy(c)) channels_[c].record = -1;
    }
  }
  const std::vector<PlayRecord>& plays() const override { return plays_; }

 private:
  static bool valid(int channel) { return isAudioChannel(channel); }

  // Busy is worked out from the clock, so a play that ended at this very moment
  // frees its channel even if update() has not run since.
  bool busy(int c) const {
    const Channel& ch = channels_[c];
    if (ch.record < 0) return false;
    // While paused, the recorded end is out of date until resume() moves it on, so it is not
    // consulted.
    return ch.paused || plays_[ch.record].endMs > nowMs_;
  }

  void stopStreams() {
    for (int c = 1; c <= kChannelCount; ++c) {
      if (streams_[c] && busy(c)) stop(c);
    }
  }

  // Compares addresses, so a copy with equal fields counts as foreign.
  bool owns(const Sound& sound) const {
    for (const auto& [key, loaded] : loaded_) {
      if (loaded.get() == &sound) return true;
    }
    return false;
  }

  SoundPtr load(const std::string& requested, bool stream) {
    const std::string file = playableSoundFile(requested, [this](const std::string& f) {
      return soundFileExists((std::filesystem::path(resourceDir_) / f).string());
    });
    // Built from the resolved name, so "a.m4a" and its twin "a.ogg" share one Sound. The prefix
    // keeps a file loaded both ways as two Sounds, since the stream flag and the measured length
    // can differ.
    const std::string key = (stream ? "stream:" : "sound:") + file;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;

    const std::optional<double> duration = measure(file, stream);
    // A failure is not remembered; the next load of the file measures it again.
    if (!duration) return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->file = file;
    sound->durationMs = *duration;
    sound->id = static_cast<int>(loaded_.size()) + 1;
    sound->stream = stream;
    loaded_[key] = sound;
    return sound;
  }

  // Only the length is kept of a decoded file.
  std::optional<double> measure(const std::string& file, bool stream) {
    const std::string path = (std::filesystem::path(resourceDir_) / file).string();
    if (!soundFileExists(path)) {
      logWarning("audio: missing sound file " + file);
      return std::nullopt;
    }
    if (!decoder_) {
      logWarning("audio: no decoder for " + file);
      return std::nullopt;
    }
    return decoder_->durationMs(path, file, stream);
  }

  std::string resourceDir_;
  std::unique_ptr<SoundDecoder> decoder_;
  // Keeping a reference here holds each Sound at its address for the backend's life, which owns()
  // relies on.
  std::map<std::string, std::shared_ptr<Sound>> loaded_;
  std::array<Channel, kChannelCount + 1> channels_{};  // index 0 unused
  // Left set after a play ends, so it counts only together with busy().
  std::array<bool, kChannelCount + 1> streams_{};
  std::vector<PlayRecord> plays_;
  int reserved_ = 0;
  double nowMs_ = 0;
};

}  // namespace

std::unique_ptr<Audio> makeRecordingAudio(const std::string& resourceDir,
                                          std::unique_ptr<SoundDecoder> decoder) {
  return std::make_unique<RecordingAudio>(resourceDir, std::move(decoder));
}

}  // namespace vex
