#include "engine/audio/late_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vex {

LateAudio::LateAudio(std::unique_ptr<Audio> standIn) : standIn_(std::move(standIn)) {}

LateAudio::~LateAudio() {
  if (opening_.valid()) opening_.wait();
  // The device's sounds go with it, before the stand-in's.
  onDevice_.clear();
  device_.reset();
}

void LateAudio::open(Opener opener) {
  if (openAsked_ || !opener) return;
  openAsked_ = true;
  opening_ = std::async(std::launch::async, std::move(opener));
}

SoundPtr LateAudio::loadSound(const std::string& file) { return load(file, false); }
SoundPtr LateAudio::loadStream(const std::string& file) { return load(file, true); }

SoundPtr LateAudio::load(const std::string& file, bool stream) {
  // What the stand-in loaded stays the game's handle for that file.
  const std::string key = (stream ? "stream:" : "sound:") + file;
  if (auto it = standInSounds_.find(key); it != standInSounds_.end()) return it->second;
  if (device_) return stream ? device_->loadStream(file) : device_->loadSound(file);
  SoundPtr sound = stream ? standIn_->loadStream(file) : standIn_->loadSound(file);
  // A failed load is tried again on the device, where it may read.
  if (sound) standInSounds_[key] = sound;
  return sound;
}

int LateAudio::play(const SoundPtr& sound, PlayOptions options) {
  if (!device_) {
    const int channel = standIn_->play(sound, options);
    if (channel != 0) played_[channel] = {sound, options.loops, nowMs_};
    return channel;
  }
  auto twin = sound ? onDevice_.find(sound.get()) : onDevice_.end();
  return device_->play(twin != onDevice_.end() ? twin->second : sound, options);
}

void LateAudio::update(double nowMs) {
  nowMs_ = nowMs;
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    std::unique_ptr<Audio> device = opening_.get();
    if (device) adopt(std::move(device));
  }
  now().update(nowMs);
}

void LateAudio::adopt(std::unique_ptr<Audio> device) {
  Audio& stand = *standIn_;
  stand.update(nowMs_);  // what has ended by now frees its channel
  device->update(nowMs_);
  for (const auto& [key, sound] : standInSounds_) {
    SoundPtr twin =
        sound->stream ? device->loadStream(sound->file) : device->loadSound(sound->file);
    if (twin) onDevice_[sound.get()] = std::move(twin);
  }
  device->reserveChannels(stand.reservedChannels());
  for (int c = 1; c <= kChannelCount; ++c) device->setVolume(c, stand.volume(c));
  for (int c = 1; c <= kChannelCount; ++c) {
    const Played& p = played_[c];
    if (!stand.isPlaying(c) || !p.sound) continue;
    auto twin = onDevice_.find(p.sound.get());
    if (twin == onDevice_.end()) continue;
    int loops = p.loops;
    const double pass = p.sound->durationMs;
    if (loops > 0 && pass > 0 && std::isfinite(pass)) {
      // Only the passes it has left. The time it stood paused is not counted
      // out, so a pause can only leave a pass more, never one fewer.
      const int done = static_cast<int>(std::floor((nowMs_ - p.startMs) / pass));
      loops = std::max(0, loops - done);
    }
    if (device->play(twin->second, {.channel = c, .loops = loops}) == c && stand.isPaused(c))
      device->pause(c);
  }
  stand.stop(0);
  device_ = std::move(device);
}

}  // namespace vex
