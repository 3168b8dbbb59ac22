#pragma once
// Sound effects and background music.
//
// Effects are asked for by event name ("splashLight", "wildScream", ...). An
// event with several recorded variants plays them in turn, so a flurry of hits
// does not repeat one sample, and a kind of sound is never played twice within
// 50 ms, so a blast that kills five birds of a kind gives one scream, not five.
// The music loops on reserved channel 1 at volume 0.4; channel 2 is kept for
// the baby bird's cry. Every other sound takes any free channel at full volume,
// and a sound that finds no free channel is skipped.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// The rotation state of one kind of sound. Lives for the whole run; a new
/// level does not reset it.
struct SoundControl {
  double lastSoundTime = 0;  ///< ms of the last successful play of this kind
  int lastSoundNumber = 0;   ///< 1-based position of the variant last played; 0 = none yet
  double nextSoundGap = 50;  ///< minimum ms between two plays of this kind
  /// Set by the first successful play. Until then the gap does not hold, so a
  /// sound asked for in the first 50 ms of the clock is not swallowed.
  bool playedOnce = false;
};

class SoundModule {
 public:
  static constexpr int kMusicChannel = 1;    ///< background music
  static constexpr int kBabyCryChannel = 2;  ///< the baby bird's cry
  static constexpr int kReservedChannels = 2;
  static constexpr double kMusicVolume = 0.4;

  /// The music file follows engine.device().platformName. Nothing is loaded
  /// before setUp(). The engine must outlive the module.
  explicit SoundModule(Engine& engine);

  /// Start-up: reserves the two channels, sets the music volume, loads the
  /// music (silent until playBgMusic) and every sound effect. Files that fail
  /// to load are logged by the engine and left out of their lists. Call once.
  void setUp();

  /// Plays the sound of a game event. `variant` matters only for "bombDrop":
  /// "short" plays the short fall, anything else the long one. Unknown names,
  /// requests within the gap of their kind and sounds with no free channel
  /// play nothing. Returns the channel played on, 0 when nothing played.
  int playSound(std::string_view eventName, std::string_view variant = {});

  /// The tail-hit scream, played directly, outside the rotation and gap rules,
  /// on any free channel. Returns the channel, 0 when nothing played.
  int playTailHitScream();
  /// The baby bird's cry on its reserved channel 2, `repeats` more times after
  /// the first (what was on the channel stops). Returns the channel, 0 when nothing played.
  int playBabyCry(int repeats = 0);

  // --- music ------------------------------------------------------------------
  // On a platform without music (anything but "iPhone OS", "Android" and the
  // Linux desktop), or
  // when the music file did not load, every music call does nothing.

  /// Starts the music on channel 1, looping without end, whatever the speaker
  /// setting. While the music already holds its channel it is not started
  /// again: playing, it goes on; paused, it resumes where it stood.
  void playBgMusic();
  /// Pauses / resumes the music channel. Resuming music that was never started
  /// starts nothing.
  void pauseBgMusic();
  void resumeBgMusic();
  /// The speaker switch. Off pauses the music, on resumes it. The flag is not
  /// stored: every launch starts with the music on.
  void setMusicOff(bool off);
  bool musicOff() const { return musicOff_; }
  /// Return to the app: the music goes on only when the speaker is on.
  void onAppResume();

  bool hasMusic() const { return music_ != nullptr; }
  /// The music file this platform asks for ("" when it has none). The engine
  /// may play an Ogg twin of a format the desktop cannot decode.
  const std::string& musicFile() const { return musicFile_; }
  /// True while the music holds its channel and is not paused.
  bool isMusicPlaying() const;

  /// The rotation record of a kind ("eggBreak", "fishJump", "splashLight",
  /// "splashDeep", "bombDrop", "bombBlast", "wildScream", "wildLessScream");
  /// nullptr for any other name.
  const SoundControl* control(std::string_view kind) const;

  /// Music state and rotation records, for the automation dump.
  nlohmann::json dumpState() const;

 private:
  enum List : int {
    kLaunch,
    kEggDrop,
    kSplashLight,
    kSplashDeep,
    kEggBreak,
    kFishJump,
    kBombDrop,
    kBombBlast,
    kWildScream,
    kWildLessScream,
    kListCount
  };
  static constexpr int kControlCount = 8;

  int playRotating(List list, SoundControl& control);

  Engine& engine_;
  std::string musicFile_;  ///< empty on a platform without music
  SoundPtr music_;
  bool musicOff_ = false;
  std::array<std::vector<SoundPtr>, kListCount> lists_;
  std::array<SoundControl, kControlCount> controls_{};
  SoundPtr birdShoutOnTailHit_;
  SoundPtr babySound2_;
  bool setUp_ = false;
};

}  // namespace vex::game
