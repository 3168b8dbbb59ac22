#pragma once
// Sound effects and music on numbered channels (1-based, as the game counts
// them). Two implementations: SDL_mixer for the window (in the SDL backend),
// and a recording one for headless runs and tests that follows the virtual
// clock.
//
// Both behave alike where the game can tell: a sound holds its channel for its
// decoded length (times its passes), a paused channel is still taken, and only
// one music stream plays at a time (starting one stops the other, wherever it
// was), because SDL_mixer has a single music stream.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vex {

struct Sound {
  std::string file;       ///< relative to the resource directory
  double durationMs = 0;  ///< length of one pass; infinity when the decoder cannot tell
  int id = 0;             ///< backend handle
  bool stream = false;    ///< loaded by loadStream (music), else a sound effect
};
/// Sounds are owned by the backend that loaded them and stay valid while it lives;
/// playing a sound on another backend plays nothing.
using SoundPtr = std::shared_ptr<const Sound>;

struct PlayOptions {
  int channel = 0;  ///< 0: any free channel that is not reserved
  int loops = 0;    ///< extra passes after the first; -1 forever
};

/// What the recording backend keeps of one play.
struct PlayRecord {
  std::string file;
  int channel = 0;
  double startMs = 0;
  double endMs = 0;  ///< when it stops (or stopped); infinity while looping forever;
                     ///< a pause moves it on by the paused time when the channel resumes
  int loops = 0;
  double volume = 1;  ///< the channel's volume when the play started
};

class Audio {
 public:
  virtual ~Audio() = default;

  static constexpr int kChannelCount = 32;

  /// Loads a sound effect (or music stream) once; a second load of the same file
  /// returns the same sound. nullptr (logged) when the file cannot be read or decoded.
  /// `file` is relative to the resource directory given to the factory.
  virtual SoundPtr loadSound(const std::string& file) = 0;
  virtual SoundPtr loadStream(const std::string& file) = 0;

  /// Plays on the given channel (stopping what it plays) or on any free unreserved
  /// channel. Returns the channel, or 0 when no channel is free (or the sound is
  /// null, foreign, or the channel out of 1..kChannelCount).
  virtual int play(const SoundPtr& sound, PlayOptions options) = 0;
  /// Channels 1..n are kept for explicit use; play() with channel 0 never takes them.
  /// n is clamped to 0..kChannelCount.
  virtual void reserveChannels(int n) = 0;
  virtual int reservedChannels() const = 0;
  /// Volume 0..1 of one channel (clamped); it stays with the channel across plays.
  /// Every channel starts at 1. Channel 0 sets every channel.
  virtual void setVolume(int channel, double volume) = 0;
  virtual double volume(int channel) const = 0;
  virtual void pause(int channel) = 0;   ///< 0 pauses every channel; an idle channel stays idle
  virtual void resume(int channel) = 0;  ///< 0 resumes every channel
  virtual void stop(int channel) = 0;    ///< 0 stops every channel
  /// True while a sound holds the channel, paused or not.
  virtual bool isPlaying(int channel) const = 0;
  virtual bool isPaused(int channel) const = 0;
  /// The first free unreserved channel, 0 when none.
  virtual int findFreeChannel() const = 0;

  /// Called by the frame loop with the clock (ms), so finished plays free their channels.
  virtual void update(double nowMs) = 0;
  /// Plays so far (the recording backend only; empty elsewhere).
  virtual const std::vector<PlayRecord>& plays() const = 0;
};

/// Tells how long a sound file plays, by decoding it and throwing the samples
/// away. The recording backend asks it once per file.
class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  /// The length of one pass in ms of the file at `path` (infinity for a stream
  /// whose length the decoder cannot tell); nullopt, logged under `name`, when
  /// it cannot be decoded.
  virtual std::optional<double> durationMs(const std::string& path, const std::string& name,
                                           bool stream) = 0;
};

/// The recording backend: learns lengths from `decoder`, and runs on the clock
/// passed to update() (starting at 0 ms). `resourceDir` is copied.
std::unique_ptr<Audio> makeRecordingAudio(const std::string& resourceDir,
                                          std::unique_ptr<SoundDecoder> decoder);

}  // namespace vex
