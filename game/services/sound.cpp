#include "game/services/sound.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace vex::game {
namespace {

// The order of each list is the order of rotation.
constexpr std::initializer_list<const char*> kLaunchFiles = {"birds_sfx/arch_shoot_new.wav"};
constexpr std::initializer_list<const char*> kEggDropFiles = {"birds_sfx/egg_drop_v01.wav"};
constexpr std::initializer_list<const char*> kSplashLightFiles = {
    "birds_sfx/splash_light/splash_light_v09.wav", "birds_sfx/splash_light/splash_light_v01.wav",
    "birds_sfx/splash_light/splash_light_v02.wav", "birds_sfx/splash_light/splash_light_v03.wav",
    "birds_sfx/splash_light/splash_light_v04.wav", "birds_sfx/splash_light/splash_light_v05.wav",
    "birds_sfx/splash_light/splash_light_v06.wav", "birds_sfx/splash_light/splash_light_v07.wav",
    "birds_sfx/splash_light/splash_light_v08.wav"};
constexpr std::initializer_list<const char*> kSplashDeepFiles = {"birds_sfx/splash_deep.wav"};
constexpr std::initializer_list<const char*> kEggBreakFiles = {
    "birds_sfx/egg_break/egg_break_v01.wav", "birds_sfx/egg_break/egg_break_v02.wav",
    "birds_sfx/egg_break/egg_break_v03.wav", "birds_sfx/egg_break/egg_break_v04.wav",
    "birds_sfx/egg_break/egg_break_v05.wav", "birds_sfx/egg_break/egg_break_v06.wav"};
constexpr std::initializer_list<const char*> kFishJumpFiles = {
    "birds_sfx/fish_jump/happy_fish01.wav", "birds_sfx/fish_jump/happy_fish02.wav"};
// The short fall first: "bombDrop" picks it by position.
constexpr std::initializer_list<const char*> kBombDropFiles = {
    "birds_sfx/bomb_drop/bomb_dropping_v2.wav", "birds_sfx/bomb_drop/bomb_dropping_v4.wav"};
constexpr std::initializer_list<const char*> kBombBlastFiles = {
    "birds_sfx/bomb_blast/bomb_blast_v01.wav", "birds_sfx/bomb_blast/bomb_blast_v02.wav",
    "birds_sfx/bomb_blast/bomb_blast_v03.wav"};
constexpr std::initializer_list<const char*> kWildScreamFiles = {
    "birds_sfx/wildbird/scream_wildbird_v4.wav", "birds_sfx/wildbird/scream_wildbird_v3.wav",
    "birds_sfx/wildbird/scream_wildbird_v2.wav", "birds_sfx/wildbird/scream_wildbird_v1.wav"};
constexpr std::initializer_list<const char*> kWildLessScreamFiles = {
    "birds_sfx/wildlessbird/scream_wildless_bird.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_2.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_3.wav",
    "birds_sfx/wildlessbird/scream_wildless_bird_4.wav"};

constexpr const char* kTailHitFile = "birds_sfx/scream_tailhit.wav";
constexpr const char* kBabyCryFile = "birds_sfx/scream_cutebird.wav";

// Rotation records, by index.
constexpr std::array<std::string_view, 8> kControlNames = {
    "eggBreak", "fishJump",  "splashLight", "splashDeep",
    "bombDrop", "bombBlast", "wildScream",  "wildLessScream"};
constexpr int kNoControl = -1;
constexpr int kEggBreakControl = 0;
constexpr int kFishJumpControl = 1;
constexpr int kSplashLightControl = 2;
constexpr int kSplashDeepControl = 3;
constexpr int kBombDropControl = 4;
constexpr int kBombBlastControl = 5;
constexpr int kWildScreamControl = 6;
constexpr int kWildLessScreamControl = 7;

int controlIndex(std::string_view kind) {
  for (std::size_t i = 0; i < kControlNames.size(); ++i) {
    if (kControlNames[i] == kind) return static_cast<int>(i);
  }
  return kNoControl;
}

}  // namespace

SoundModule::SoundModule(Engine& engine) : engine_(engine) {
  const std::string& platform = engine.device().platformName;
  if (platform == "iPhone OS") {
    musicFile_ = "birds_sfx/bg_music.m4a";
  } else if (platform == "Android" || platform == "Linux") {
    // The Linux desktop is where this game really ships: it plays the Ogg loop
    // like Android does. (A desktop simulator of the phones, "Mac OS X", stays silent.)
    musicFile_ = "birds_sfx/bg_music.ogg";
  }
  static_assert(kControlNames.size() == kControlCount);
}

void SoundModule::setUp() {
  if (setUp_) return;
  setUp_ = true;
  Audio& audio = engine_.audio();
  audio.reserveChannels(kReservedChannels);
  audio.setVolume(kMusicChannel, kMusicVolume);
  if (!musicFile_.empty()) music_ = audio.loadStream(musicFile_);

  auto load = [&](List list, std::initializer_list<const char*> files) {
    for (const char* file : files) {
      // A file that does not load is logged by the engine; the others still rotate.
      if (SoundPtr s = audio.loadSound(file)) lists_[list].push_back(std::move(s));
    }
  };
  load(kLaunch, kLaunchFiles);
  load(kEggDrop, kEggDropFiles);
  load(kSplashLight, kSplashLightFiles);
  load(kSplashDeep, kSplashDeepFiles);
  load(kEggBreak, kEggBreakFiles);
  load(kFishJump, kFishJumpFiles);
  load(kBombDrop, kBombDropFiles);
  load(kBombBlast, kBombBlastFiles);
  load(kWildScream, kWildScreamFiles);
  load(kWildLessScream, kWildLessScreamFiles);
  birdShoutOnTailHit_ = audio.loadSound(kTailHitFile);
  babySound2_ = audio.loadSound(kBabyCryFile);
}

int SoundModule::playSound(std::string_view eventName, std::string_view variant) {
  struct Event {
    std::string_view name;
    List list;
    int control;
  };
  static constexpr Event kEvents[] = {
      {"arrowLaunch", kLaunch, kNoControl},
      {"eggDrop", kEggDrop, kNoControl},
      {"fishJump", kFishJump, kFishJumpControl},
      {"eggBreak", kEggBreak, kEggBreakControl},
      {"splashLight", kSplashLight, kSplashLightControl},
      {"splashDeep", kSplashDeep, kSplashDeepControl},
      {"bombDrop", kBombDrop, kBombDropControl},
      {"bombBlast", kBombBlast, kBombBlastControl},
      {"wildScream", kWildScream, kWildScreamControl},
      {"wildLessScream", kWildLessScream, kWildLessScreamControl},
      // A baby's death scream shares the record of the grown birds' one.
      {"babyScream", kWildLessScream, kWildLessScreamControl},
  };
  for (const Event& e : kEvents) {
    if (e.name != eventName) continue;
    if (e.control == kNoControl) {
      const auto& files = lists_[e.list];
      return files.empty() ? 0 : engine_.audio().play(files.front(), {});
    }
    SoundControl& control = controls_[static_cast<std::size_t>(e.control)];
    if (e.control == kBombDropControl) {
      // Set so that the next step of the rotation lands on the file asked for.
      control.lastSoundNumber = variant == "short" ? 2 : 1;
    }
    return playRotating(e.list, control);
  }
  return 0;
}

int SoundModule::playRotating(List list, SoundControl& control) {
  const double now = engine_.now();
  // Dropped, not delayed: the same check and update in one call keep two
  // requests of one frame from both getting through.
  if (control.playedOnce && now - control.lastSoundTime < control.nextSoundGap) return 0;
  const auto& files = lists_[list];
  if (files.empty()) return 0;
  const int count = static_cast<int>(files.size());
  int variant = 1;
  if (count > 1 && control.lastSoundNumber > 0) {
    variant = control.lastSoundNumber + 1;
    if (variant > count) variant = 1;
  }
  const int channel = engine_.audio().play(files[static_cast<std::size_t>(variant - 1)], {});
  // No free channel: the record stays as it was, so the next request tries the
  // same variant and is not held back by the gap.
  if (channel == 0) return 0;
  control.lastSoundNumber = variant;
  control.lastSoundTime = now;
  control.playedOnce = true;
  return channel;
}

int SoundModule::playTailHitScream() { return engine_.audio().play(birdShoutOnTailHit_, {}); }

int SoundModule::playBabyCry(int repeats) {
  return engine_.audio().play(babySound2_,
                              {.channel = kBabyCryChannel, .loops = repeats < 0 ? 0 : repeats});
}

void SoundModule::playBgMusic() {
  if (!music_) return;
  Audio& audio = engine_.audio();
  // The title screen's play button can be touched many times in a run: music
  // that already holds its channel goes on rather than starting a second time.
  if (audio.isPlaying(kMusicChannel)) {
    audio.resume(kMusicChannel);
    return;
  }
  audio.play(music_, {.channel = kMusicChannel, .loops = -1});
}

void SoundModule::pauseBgMusic() {
  if (music_) engine_.audio().pause(kMusicChannel);
}

void SoundModule::resumeBgMusic() {
  if (music_) engine_.audio().resume(kMusicChannel);
}

void SoundModule::setMusicOff(bool off) {
  musicOff_ = off;
  if (off) {
    pauseBgMusic();
  } else {
    resumeBgMusic();
  }
}

void SoundModule::onAppResume() {
  if (!musicOff_) resumeBgMusic();
}

bool SoundModule::isMusicPlaying() const {
  const Audio& audio = engine_.audio();
  return music_ && audio.isPlaying(kMusicChannel) && !audio.isPaused(kMusicChannel);
}

const SoundControl* SoundModule::control(std::string_view kind) const {
  const int i = controlIndex(kind);
  return i == kNoControl ? nullptr : &controls_[static_cast<std::size_t>(i)];
}

nlohmann::json SoundModule::dumpState() const {
  nlohmann::json s;
  s["music"] = music_ ? nlohmann::json(musicFile_) : nlohmann::json(nullptr);
  s["musicPlaying"] = isMusicPlaying();
  s["musicOff"] = musicOff_;
  nlohmann::json controls = nlohmann::json::object();
  for (std::size_t i = 0; i < kControlNames.size(); ++i) {
    const SoundControl& c = controls_[i];
    controls[std::string(kControlNames[i])] = {{"lastSoundTime", c.lastSoundTime},
                                               {"lastSoundNumber", c.lastSoundNumber},
                                               {"nextSoundGap", c.nextSoundGap}};
  }
  s["controls"] = controls;
  return s;
}

}  // namespace vex::game
