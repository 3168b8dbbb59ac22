// The levelcheck rules: the game's data passes, and each kind of mistake a
// level author could make is caught and pointed at.
#include "game/levels/catalogue_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/levels/level_config.h"
#include "tests/game/levels/levels_test_support.h"

namespace vex::game {
namespace {

// Runs checkCatalogues on the real level data and on altered copies of it, and compares the text
// of the faults it returns. The real data is loaded once, on first use, and handed out as const,
// so the tests share one unaltered starting point. Single-level mistakes are made by passing an
// edit to withLevel, while changes to the shape of a catalogue are made on a plain copy. The
// unaltered data has to pass with no faults, or a fault found in a copy could not be put down to
// its change.
const LevelData& gameData() {
  static const LevelData data = loadLevelData(testing::realLevelData());
  return data;
}

// A copy of the game's data with one level changed.
LevelData withLevel(int n, const std::function<void(LevelConfig&)>& change) {
  // This copies the lists of groups and levels, but the level records stay shared with gameData().
  LevelData data = gameData();
  // Levels count from 1 and the list from 0, so level 17 is at index 16. This relies on all levels
  // being in the first Paid group.
  auto& slot = data.paid.allGroups[0][static_cast<size_t>(n - 1)];
  // The edit is made on a fresh record that then takes the place of the shared one. Editing the
  // shared record would change gameData() for every later test.
  auto copy = std::make_shared<LevelConfig>(*slot);
  change(*copy);
  slot = copy;
  return data;
}

// Gives the bird in a slot counted from 1, ready to edit. Nothing is checked, so the slot must
// exist and must not be a gap.
BirdEntry& bird(LevelConfig& level, int slot) {
  return *level.birds.slots[static_cast<size_t>(slot - 1)];
}

// Puts each fault on a line of its own. No faults give an empty string, so a comparison with ""
// both checks for a pass and prints whatever was found.
std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& f : faults) out += f + "\n";
  return out;
}

TEST(CatalogueCheck, TheGamesDataIsAsItMustBe) {
  EXPECT_EQ(joined(checkCatalogues(gameData())), "");
}

TEST(CatalogueCheck, EachMistakeIsFoundAndNamed) {
  struct Case {
    const char* what;
    int level;
    std::function<void(LevelConfig&)> change;
    std::vector<std::string> expected;  // each must appear in one fault
  };
  // One edit can break several rules at once. Making slot 1 of level 5 a milBird leaves 2 killers
  // where 3 are needed and also raises the military count to 4, so that case lists a text for
  // each.
  const Case cases[] = {
      {"wrong star threshold",
       17,
       [](LevelConfig& l) { l.stars.star2Score = 80000; },
       {"Paid level 17, stars section, field star2Score: is 80000, must be 90000"}},
      {"a killer turned military",
       5,
       [](LevelConfig& l) { bird(l, 1).birdType = "milBird"; },
       {"Paid level 5", "create 2 killer(s), the level needs 3", "create 4 military"}},
      {"ignored slots brought into play",
       14,
       [](LevelConfig& l) { l.birds.birdCount = 7; },
       {"Paid level 14", "create 2 military bird(s), the level needs 0", "must be 5 over 7"}},
      {"killer starting too low",
       3,
       [](LevelConfig& l) { bird(l, 2).startY = 60; },
       {"Paid level 3, bird slot 2, field startY: 60 is outside -200 to 50 for a killer"}},
      {"killer delay too short",
       2,
       [](LevelConfig& l) { bird(l, 1).delay = 400; },
       {"Paid level 2, bird slot 1, field delay: 400 is outside 500 to 16000"}},
      {"military bird too fast",
       4,
       [](LevelConfig& l) { bird(l, 4).travelTime = 4000; },
       {"Paid level 4, bird slot 4, field travelTime: 4000 is outside 4001 to 25001"}},
      {"bomber ending past the bow",
       10,
       [](LevelConfig& l) { bird(l, 4).endX = 160; },
       {"Paid level 10, bird slot 4, field endX: 160 is outside 90 to 150 for a bomber"}},
      {"mother drawn the wrong way round",
       7,
       [](LevelConfig& l) { bird(l, 4).xScale = -1; },
       {"Paid level 7, bird slot 4, field xScale: -1 must be 1 for a pregnant bird flying "
        "leftward"}},
      {"level flight",
       9,
       [](LevelConfig& l) { bird(l, 4).endY = bird(l, 4).startY; },
       {"Paid level 9, bird slot 4, field endY"}},
      {"several passes",
       13,
       [](LevelConfig& l) { bird(l, 4).numberOfTravels = 3; },
       {"Paid level 13, bird slot 4, field numberOfTravels: must be 1"}},
      {"unknown kind in an ignored slot",
       14,
       [](LevelConfig& l) { bird(l, 7).birdType = "eagle"; },
       {"Paid level 14, bird slot 7, field birdType"}},
      {"slow fish",
       6,
       [](LevelConfig& l) { l.fish.slots[0]->travelTime = 5600; },
       {"Paid level 6, fish slot 1, field travelTime: 5600 is outside 3000 to 5501"}},
      {"fish starting leftward",
       6,
       [](LevelConfig& l) { std::swap(l.fish.slots[0]->startX, l.fish.slots[0]->endX); },
       {"Paid level 6, fish slot 1, field endX"}},
      {"a second fish",
       6,
       [](LevelConfig& l) { l.fish.slots.push_back(l.fish.slots[0]); },
       {"Paid level 6, fish slot 2"}},
      {"tip missing",
       4,
       [](LevelConfig& l) { l.help.reset(); },
       {"Paid level 4, field help: absent, must be \"military\""}},
      {"tip where there is none",
       2,
       [](LevelConfig& l) { l.help = "bomber"; },
       {"Paid level 2, field help: \"bomber\", must be absent"}},
      {"four arrows",
       20,
       [](LevelConfig& l) { l.arrows.arrowCount = 4; },
       {"Paid level 20, arrows section, field arrowCount: must be 5, is 4"}},
      {"level 1 changed",
       1,
       [](LevelConfig& l) { bird(l, 2).delay = 4600; },
       {"Paid level 1: must be exactly the first level's record"}},
      {"telling entry changed",
       8,
       [](LevelConfig& l) { bird(l, 5).babyHopYincr = 25; },
       {"Paid level 8, bird slot 5: must be exactly the entry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the real data again, so edits do not add up from one case to the next.
    const std::string faults = joined(checkCatalogues(withLevel(c.level, c.change)));
    for (const auto& e : c.expected) {
      // The text may stand anywhere in the joined faults, and further faults are allowed, so a
      // case need not list everything its edit sets off.
      EXPECT_NE(faults.find(e), std::string::npos) << "want: " << e << "\ngot:\n" << faults;
    }
  }
}

TEST(CatalogueCheck, CatalogueShapes) {
  // Split after level 10: the levels keep their numbers across the groups.
  LevelData split = gameData();
  const LevelGroup& all = gameData().paid.allGroups[0];
  // Groups of 10 and 25 hold the same 35 records in the same order, so only the number of groups
  // is wrong.
  split.paid.allGroups = {LevelGroup(all.begin(), all.begin() + 10),
                          LevelGroup(all.begin() + 10, all.end())};
  std::string faults = joined(checkCatalogues(split));
  // The whole text is compared here, so the split must give this one fault and no complaint about
  // any level's number.
  EXPECT_EQ(faults, std::string(gameData().file.string()) +
                        ": Paid catalogue: must be one group, found 2\n");

  LevelData three = gameData();
  // Two empty groups after the real one make three, one more than the limit the message names.
  three.paid.allGroups.push_back({});
  three.paid.allGroups.push_back({});
  faults = joined(checkCatalogues(three));
  EXPECT_NE(faults.find("ASSERT: Groups are greater than 2..."), std::string::npos) << faults;

  LevelData lite = gameData();
  // One group is enough to break the rule for Lite, even though its record is a valid Paid one.
  lite.lite.allGroups.push_back({gameData().paid.allGroups[0][0]});
  faults = joined(checkCatalogues(lite));
  EXPECT_NE(faults.find("Lite catalogue: must have no groups"), std::string::npos) << faults;

  LevelData shorter = gameData();
  // Drops level 35 from the copy's list, and gameData() keeps its own.
  shorter.paid.allGroups[0].pop_back();
  faults = joined(checkCatalogues(shorter));
  EXPECT_NE(faults.find("must hold 35 levels, found 34"), std::string::npos) << faults;
}

}  // namespace
}  // namespace vex::game
