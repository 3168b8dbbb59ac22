#pragma once
// Sound whose device opens after the game has started. Opening a sound device
// (and loading the mixer's libraries) took longer than anything else the first
// frame waited for, so the window opens it on a thread once that frame is
// shown. Until the device is there, a stand-in (the recording backend) takes
// every call, keeps time and answers as a device would; once it is there, what
// the stand-in still has sounding starts on the device, on the same channel,
// with the passes it has left, paused if it was. A sound that ended or was
// stopped before is not played again; one played after goes straight through.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace vex {

class LateAudio final : public Audio {
 public:
  /// What opens the device, on a thread of its own: the backend that plays,
  /// or null when there is no device (the stand-in then stays the backend).
  using Opener = std::function<std::unique_ptr<Audio>()>;

  explicit LateAudio(std::unique_ptr<Audio> standIn);
  /// Waits for an opening still under way.
  ~LateAudio() override;
  LateAudio(const LateAudio&) = delete;
  LateAudio& operator=(const LateAudio&) = delete;

  /// Starts opening the device; the first update() after it is open moves the
  /// sound over. Only the first call counts.
  void open(Opener opener);
  /// True once the sound plays on the opened device (false while opening, and
  /// for good when there was none).
  bool onDevice() const { return device_ != nullptr; }

  SoundPtr loadSound(const std::string& file) override;
  SoundPtr loadStream(const std::string& file) override;
  int play(const SoundPtr& sound, PlayOptions options) override;
  void reserveChannels(int n) override { now().reserveChannels(n); }
  int reservedChannels() const override { return now().reservedChannels(); }
  void setVolume(int channel, double volume) override { now().setVolume(channel, volume); }
  double volume(int channel) const override { return now().volume(channel); }
  void pause(int channel) override { now().pause(channel); }
  void resume(int channel) override { now().resume(channel); }
  void stop(int channel) override { now().stop(channel); }
  bool isPlaying(int channel) const override { return now().isPlaying(channel); }
  bool isPaused(int channel) const override { return now().isPaused(channel); }
  int findFreeChannel() const override { return now().findFreeChannel(); }
  void update(double nowMs) override;
  const std::vector<PlayRecord>& plays() const override { return now().plays(); }

 private:
  /// The last play of a channel on the stand-in.
  struct Played {
    SoundPtr sound;
    int loops = 0;
    double startMs = 0;
  };

  Audio& now() const { return device_ ? *device_ : *standIn_; }
  SoundPtr load(const std::string& file, bool stream);
  /// Moves the sound over to the opened `device`.
  void adopt(std::unique_ptr<Audio> device);

  std::unique_ptr<Audio> standIn_;
  std::unique_ptr<Audio> device_;
  std::future<std::unique_ptr<Audio>> opening_;
  bool openAsked_ = false;
  double nowMs_ = 0;
  /// The stand-in's sounds by what was asked for (streams marked), and the
  /// device's twin of each once it is open.
  std::map<std::string, SoundPtr> standInSounds_;
  std::map<const Sound*, SoundPtr> onDevice_;
  Played played_[kChannelCount + 1];  // index 0 unused
};

}  // namespace vex
