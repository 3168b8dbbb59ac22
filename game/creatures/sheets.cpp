/*
 * Loads the creatures' sprite sheets and names the frame sequences on them. Each block loads one
 * image through loadScaledSheet, wraps it in a frame set, adds its sequences and stores the result
 * in the returned CreatureSheets. The names are the strings that Creatures::play is given
 * elsewhere, so a name changed here must be changed there too.
 */
#include "game/creatures/sheets.h"

#include "engine/core/engine.h"

namespace vex::game {

CreatureSheets CreatureSheets::load(Engine& e) {
  CreatureSheets s;

  auto fish =
      frameSet(loadScaledSheet(e, {"fish_yellow_sprite.png", 64, 50, 128, 100, 256, 200}, 4), 4);
  // The two faces split the sheet, frames 1 to 2 and 3 to 4, with equal timing.
  fish->add("fish_smile_faster", 1, 2, 400, 0);
  fish->add("fish_dull_faster", 3, 2, 400, 0);
  s.fish = fish;

  auto jump =
      frameSet(loadScaledSheet(e, {"fish-jumping-cropped-sprite.png", 110, 128, 220, 256}, 9), 9);
  jump->add("fish_jump", 1, 9, 500, 2);
  s.fishJump = jump;

  auto killer =
      frameSet(loadScaledSheet(e, {"grumpet_sprite2.png", 64, 80, 128, 160, 256, 320}, 12), 12);
  // The two numbers after a name are the first frame and the frame count, so 11 and 2 reach the
  // last of the 12 frames. Ranges may overlap: tease uses 6 to 7 and open_beak 7 to 8.
  killer->add("black_bird_fast1", 1, 4, 400, 0);
  killer->add("black_bird_open_beak_less", 5, 2, 250, 0);
  killer->add("black_bird_open_beak_less_angry", 11, 2, 150, 0);
  killer->add("black_bird_open_beak_tease", 6, 2, 170, 0);
  killer->add("black_bird_open_beak", 7, 2, 300, 0);
  killer->add("black_bird_fish_group", 9, 2, 300, 0);
  s.killer = killer;

  auto pregnant =
      frameSet(loadScaledSheet(e, {"eggDropper_sprite.png", 64, 39, 128, 77, 256, 154}, 6), 6);
  // The same six frames at three speeds: the mother's line, then departures and the baby's rises,
  // then the baby's falls.
  pregnant->add("yellow_bird", 1, 6, 400, 0);
  pregnant->add("yellow_bird_faster", 1, 6, 300, 0);
  pregnant->add("yellow_bird_faster2", 1, 6, 50, 0);
  s.pregnant = pregnant;

  auto egg = frameSet(loadScaledSheet(e, {"egg_sprite3.png", 42, 42, 84, 84}, 9), 9);
  egg->add("egg_drop", 1, 1, 200, 1);
  // The fall shows a single still frame; the crack runs over frames 1 to 3 and the opening over 4
  // to 8.
  egg->add("egg_hatch1", 1, 3, 100, 1);
  egg->add("egg_hatch2", 4, 5, 200, 1);
  s.egg = egg;

  auto bomber =
      frameSet(loadScaledSheet(e, {"sprite_bomber.png", 60, 36, 120, 72, 240, 144}, 4), 4);
  bomber->add("red_bird_slower", 1, 4, 400, 0);
  bomber->add("red_bird", 1, 4, 300, 0);
  bomber->add("red_bird_faster", 1, 4, 200, 0);
  s.bomber = bomber;

  auto military = frameSet(
      loadScaledSheet(e, {"militarybird_new_Sprite2.png", 63, 26, 125, 52, 250, 104}, 6), 6);
  military->add("mil_bird", 1, 6, 450, 0);
  // Played when milBirdGoAway sends the bird off.
  military->add("mil_bird_faster", 1, 6, 250, 0);
  s.military = military;

  auto bomb = frameSet(loadScaledSheet(e, {"bombSpriteNew.png", 42, 52, 84, 104, 168, 208}, 2), 2);
  bomb->add("bomb", 1, 2, 300, 0);
  s.bomb = bomb;

  auto blast = frameSet(loadScaledSheet(e, {"bomb-blast5.png", 0, 0, 256, 256}, 4), 4);
  // Starts at frame 2, so frame 1 is not part of the sequence.
  blast->add("blast", 2, 3, 100, 1);
  s.blast = blast;

  // Loaded once and shared by three sets, which differ only in sequence name and duration.
  auto feathersSheet = loadScaledSheet(e, {"feathers_sprite_small4.png", 30, 60, 60, 120}, 4);
  auto f1 = frameSet(feathersSheet, 4);
  f1->add("feathersFalling1", 1, 4, 200, 1);
  auto f2 = frameSet(feathersSheet, 4);
  f2->add("feathersFalling2", 1, 4, 250, 1);
  auto f3 = frameSet(feathersSheet, 4);
  f3->add("feathersFalling3", 1, 4, 300, 1);
  s.feathers1 = f1;
  s.feathers2 = f2;
  s.feathers3 = f3;

  auto splash = frameSet(loadScaledSheet(e, {"splash_2.png", 64, 36, 128, 72}, 2), 2);
  splash->add("splash", 1, 2, 80, 1);
  s.splash = splash;
  return s;
}

}  // namespace vex::game
