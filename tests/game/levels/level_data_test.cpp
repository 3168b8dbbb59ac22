// The level data loader: what it accepts, the defaults of absent fields, which
// slots fly, and the message a broken file stops start-up with.
#include "game/levels/level_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "game/levels/level_config.h"
#include "tests/game/levels/levels_test_support.h"

namespace vex::game {
namespace {
using nlohmann::json;
using testing::fish;
using testing::killer;
using testing::level;
using testing::lineBird;
using testing::TempDirTest;
using testing::writeText;

// Two levels; level 2 holds one bird of each kind, a gap in slot 2.
json smallData() {
  // The bird count of 5 includes the gap, so the birds sit in slots 1, 3, 4 and 5. Later tests
  // address them by these slot numbers.
  json levelTwo = level(
      2, 5,
      {killer(-20, -75, 7000), nullptr, lineBird("milBird", 550, 220, 250, 10501),
       lineBird("nonkiller_pregnant", 550, 50, 380, 3001), lineBird("bomber", 540, 80, 130, 7000)});
  // Only level 2 gets a tip, which leaves level 1 to show what an absent one loads as.
  levelTwo["help"] = "military";
  // The 7001 in level 1 has to stay the only one in the data, because BrokenFilesOutsideAnyLevel
  // finds it in the text and replaces it.
  return {{"catalogues",
           {{"Lite", {{"allGroups", json::array()}}},
            {"Paid", {{"allGroups", {{level(1, 1, {killer(-20, -75, 7001)}), levelTwo}}}}}}}};
}

// The pointer into smallData() of level 2's bird slot k (from 1).
std::string birdSlot(int k) {
  // JSON pointers count from 0, so slot 3 ends in /slots/2. The path runs through the first group,
  // its second level and that level's first section, the birds.
  return "/catalogues/Paid/allGroups/0/1/sections/0/slots/" + std::to_string(k - 1);
}
// The 0 is the first group and the 1 its second record, which is level 2.
const std::string kLevelTwo = "/catalogues/Paid/allGroups/0/1";

class LevelDataTest : public TempDirTest {
 protected:
  // Writes the data into the test's directory. A second call with the same name replaces the first
  // file, so a test that wants both has to name one of them.
  std::filesystem::path write(const json& data, const char* name = "levels.json") {
    auto path = dir() / name;
    // The leading comment line means each file written here also checks that the loader accepts //
    // comments, which plain JSON does not have.
    writeText(path, "// level data for a test\n" + data.dump(2) + "\n");
    return path;
  }
};

TEST_F(LevelDataTest, ReadsTheRecordsOfEveryEditionInOrder) {
  const LevelData data = loadLevelData(write(smallData()));
  ASSERT_EQ(data.paid.allGroups.size(), 1u);
  ASSERT_EQ(data.paid.allGroups[0].size(), 2u);
  EXPECT_TRUE(data.lite.allGroups.empty());
  // Addresses are compared, so the result must be the member itself and not a copy. Free has no
  // catalogue at all, while Lite has one that is empty.
  EXPECT_EQ(data.catalogueFor(Edition::Paid), &data.paid);
  EXPECT_EQ(data.catalogueFor(Edition::Lite), &data.lite);
  EXPECT_EQ(data.catalogueFor(Edition::Free), nullptr);

  const LevelConfig& two = *data.paid.allGroups[0][1];
  EXPECT_EQ(two.help, "military");
  EXPECT_FALSE(data.paid.allGroups[0][0]->help.has_value());
  EXPECT_EQ(two.birds.birdCount, 5);
  ASSERT_EQ(two.birds.slots.size(), 5u);
  EXPECT_EQ(two.birds.entryInSlot(2), nullptr);  // the gap
  // Slots count from 1, so 0 and 6 lie just outside the five and give null, as the gap does.
  EXPECT_EQ(two.birds.entryInSlot(0), nullptr);
  EXPECT_EQ(two.birds.entryInSlot(6), nullptr);
  ASSERT_NE(two.birds.entryInSlot(3), nullptr);
  const BirdEntry& mil = *two.birds.entryInSlot(3);
  EXPECT_EQ(mil.kind(), BirdKind::Military);
  EXPECT_EQ(mil.startX, 550);
  // smallData() passes 220 for this bird and the record ends at 221, so the helper's line is not
  // quite level.
  EXPECT_EQ(mil.endY, 221);
  EXPECT_EQ(mil.travelTime, 10501);
  EXPECT_EQ(mil.xScale, -1);
  EXPECT_EQ(mil.yScale, -1);
  EXPECT_EQ(two.arrows.arrowCount, 5);
  ASSERT_NE(two.fish.entryInSlot(1), nullptr);
  EXPECT_EQ(two.fish.entryInSlot(1)->endX, 380);
  EXPECT_EQ(two.fish.fishCount, 1);
  EXPECT_EQ(two.stars.star2Score, 50000);
  EXPECT_EQ(two.achievement.acheivement, 70000);
}

TEST_F(LevelDataTest, AbsentFieldsTakeTheirDefaults) {
  json data = smallData();
  // The killer gives only what killers need.
  const LevelData loaded = loadLevelData(write(data));
  const BirdEntry& k = *loaded.paid.allGroups[0][1]->birds.entryInSlot(1);
  EXPECT_EQ(k.kind(), BirdKind::Killer);
  // An absent field stays empty in the record, and the default comes only from the OrDefault call.
  // Code can therefore still tell an absent delay from a delay of 0.
  EXPECT_FALSE(k.delay.has_value());
  EXPECT_EQ(k.delayOrDefault(), 0);
  EXPECT_FALSE(k.endX.has_value());
  EXPECT_FALSE(k.xScale.has_value());
  EXPECT_FALSE(k.imageOrgRotation.has_value());

  const BirdEntry& p = *loaded.paid.allGroups[0][1]->birds.entryInSlot(4);
  // The hop count is the one baby default here that is not 0.
  EXPECT_EQ(p.babyTotalHopsOrDefault(), 6);
  EXPECT_EQ(p.babyHopXincrOrDefault(), 0);
  EXPECT_EQ(p.babyHopYincrOrDefault(), 0);
  EXPECT_EQ(p.babyHopTimeIncrOrDefault(), 0);
  EXPECT_FALSE(p.babyDirectionReverse);
  EXPECT_FALSE(p.goAwayWhenKillerDead);
  EXPECT_FALSE(p.dropEggFallingSpeed.has_value());

  const BirdEntry& m = *loaded.paid.allGroups[0][1]->birds.entryInSlot(3);
  EXPECT_EQ(m.yIncrOrDefault(), 0);
  // With no return time given, the way back takes as long as the way out, here the bird's own
  // travelTime of 10501.
  EXPECT_EQ(m.reverseTravelTimeOrDefault(), 10501);
  EXPECT_FALSE(m.dropBombFallingSpeed.has_value());
}

TEST_F(LevelDataTest, FlagsAreSetByBeingPresentWhateverTheirValue) {
  // The presence of the key is what counts, so even false, 0 and null switch a flag on. To switch
  // one off, the field has to be deleted from the data.
  for (json value : {json(1), json(0), json(false), json(nullptr), json("yes")}) {
    json data = smallData();
    // smallData() has neither flag, and assigning through the pointer adds the field.
    data[json::json_pointer(birdSlot(4))]["babyDirectionReverse"] = value;
    data[json::json_pointer(birdSlot(4))]["goAwayWhenKillerDead"] = value;
    const LevelData loaded = loadLevelData(write(data));
    const BirdEntry& p = *loaded.paid.allGroups[0][1]->birds.entryInSlot(4);
    EXPECT_TRUE(p.babyDirectionReverse) << value.dump();
    EXPECT_TRUE(p.goAwayWhenKillerDead) << value.dump();
  }
}

TEST_F(LevelDataTest, ReverseEndXDefaultsByWhereTheBirdStarts) {
  struct Case {
    double startX, endX;
    std::optional<double> given;
    double expected;
  };
  const Case cases[] = {
      {300, 100, std::nullopt, 300},  // starts on the screen: turns where it started
      {0, 400, std::nullopt, 0},      // the screen's edges count as on it
      {480, 100, std::nullopt, 480},
      {550, 250, std::nullopt, 430},  // from off the right, flying leftward
      {-90, 400, std::nullopt, 150},  // from off the left, flying rightward
      {-90, 400, 300.0, 300},         // given: used as it is
  };
  for (const Case& c : cases) {
    // The entry is filled in by hand, without the loader, so only the default rule itself is
    // tested.
    BirdEntry b;
    b.birdType = "milBird";
    b.startX = c.startX;
    b.endX = c.endX;
    b.reverseEndX = c.given;
    // A start of 480 is still on the screen and is returned as it is, while 550 is off it and
    // gives 430. A given value wins even for a start off the screen: -90 with 300 gives 300, not
    // 150.
    EXPECT_EQ(b.reverseEndXOrDefault(), c.expected) << "start " << c.startX << " end " << c.endX;
  }
}

TEST_F(LevelDataTest, OnlyRecognisedEntriesWithinTheBirdCountFly) {
  json data = smallData();
  // birdCount 19 over 10 entries: all 10 fly.
  json ten = json::array();
  // The ten birds differ only in height, from 60 up to 150 in steps of 10.
  for (int i = 0; i < 10; ++i) ten.push_back(lineBird("milBird", 560, 60 + 10 * i, -90, 9001));
  // Replaces the whole of level 2. A bird count of 19 is accepted although there are only ten
  // entries, so the count is an upper limit and not a promise.
  data[json::json_pointer(kLevelTwo)] = level(2, 19, ten);
  // Level 3: birdCount 5 over 7 entries, one of unknown kind and one without a kind.
  json seven = {killer(-20, -75, 7000),
                killer(520, -60, 7000),
                lineBird("milBird", 560, 100, -90, 9001),
                lineBird("nonkiller_pregnant_baby", 550, 50, 380, 3001),
                lineBird("bomber", 540, 80, 130, 7000),
                lineBird("milBird", 560, 150, -90, 9001),
                killer(200, -150, 7000)};
  seven[3].erase("birdType");  // no kind at all: creates nothing, still loads
  // An unknown kind does not stop the loading, although an unknown field name does.
  seven[2]["birdType"] = "eagle";
  // The new record has to be number 3, since the loader checks that records stand in level order.
  data["/catalogues/Paid/allGroups/0"_json_pointer].push_back(level(3, 5, seven));
  const LevelData loaded = loadLevelData(write(data));

  EXPECT_EQ(birdsToCreate(*loaded.paid.allGroups[0][1]).size(), 10u);

  std::vector<int> slots;
  for (const CreatedBird& b : birdsToCreate(*loaded.paid.allGroups[0][2])) slots.push_back(b.slot);
  // Slot 3 has an unknown kind, slot 4 has none, and slots 6 and 7 lie beyond the bird count of 5.
  // The birds that remain keep their own slot numbers and are not renumbered.
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 5}));

  // The gap in slot 2 of the original level two is skipped too.
  const LevelData plain = loadLevelData(write(smallData(), "plain.json"));
  slots.clear();
  for (const CreatedBird& b : birdsToCreate(*plain.paid.allGroups[0][1])) slots.push_back(b.slot);
  // The bird count covers slots, not birds: with a count of 5 and a gap in slot 2, slot 5 still
  // flies and four birds are created.
  EXPECT_EQ(slots, (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(LevelDataTest, KindNamesReadBackAndNoLevelListsABaby) {
  // Each name is turned into a kind and back again, so the two functions have to change together
  // when a kind is added.
  for (const char* name : {"killer", "milBird", "nonkiller_pregnant", "bomber"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(birdKindOf(name), BirdKind::None);
    EXPECT_STREQ(birdTypeName(birdKindOf(name)), name);
  }
  // Babies hatch; the dump names them, the data cannot.
  EXPECT_STREQ(birdTypeName(BirdKind::Baby), "nonkiller_pregnant_baby");
  // The baby's name can be written but not read back, and reading is case-sensitive, so "Killer"
  // is no kind either.
  for (const char* name : {"nonkiller_pregnant_baby", "", "Killer", "eagle"})
    EXPECT_EQ(birdKindOf(name), BirdKind::None) << name;
  EXPECT_STREQ(birdTypeName(BirdKind::None), "");
}

TEST_F(LevelDataTest, OrientationConventionOfTheData) {
  using K = BirdKind;
  struct Case {
    K kind;
    bool leftward;
    double xs, ys, rot;
  };
  // A half turn flips both axes, so the leftward pregnant bird's scales of 1 and 1 at 180 degrees
  // point the image the same way as -1 and -1 at 0.
  const Case cases[] = {{K::Military, true, -1, -1, 0}, {K::Military, false, -1, 1, 0},
                        {K::Bomber, true, -1, -1, 0},   {K::Bomber, false, -1, 1, 0},
                        {K::Pregnant, true, 1, 1, 180}, {K::Pregnant, false, -1, 1, 0}};
  for (const Case& c : cases) {
    auto o = conventionalOrientation(c.kind, c.leftward);
    // The test has to end here if there is no value, because the lines below read through it.
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->xScale, c.xs);
    EXPECT_EQ(o->yScale, c.ys);
    EXPECT_EQ(o->imageOrgRotation, c.rot);
  }
  // Killers have no conventional orientation, so the result is empty rather than some neutral
  // setting.
  EXPECT_FALSE(conventionalOrientation(K::Killer, true).has_value());
}

// Each broken file must stop start-up with a message that leads straight to
// the mistake: file, level, slot and field.
TEST_F(LevelDataTest, BrokenFilesNameFileLevelSlotAndField) {
  // A case makes one change to smallData() and lists where the loader has to place the fault and a
  // part of what it has to say.
  struct Case {
    const char* what;
    std::string pointer;        // into smallData()
    std::optional<json> value;  // nullopt: remove the field
    int level;
    const char* section;  // "" when the fault is not in a slot or section
    // 0 when the fault is not in a slot, and the error's own location must then hold 0 too.
    int slot;
    // "" when a whole entry is at fault and not one of its fields.
    const char* field;
    const char* problem;
  };
  // Points at the list of sections, not at slots. Sections are known by their place: 0 birds, 1
  // arrows, 2 fish, 3 stars, 4 achievement. The messages count them from 1.
  const std::string slots = kLevelTwo + "/sections";
  // Because place decides what a section is, a fish section put second is reported as an arrows
  // section with an unknown field. The number cases go past the limits on either side, such as 0
  // and 1000000 arrows for a range of 1 to 10.
  const Case cases[] = {
      {"missing travel time", birdSlot(3) + "/travelTime", std::nullopt, 2, "bird", 3, "travelTime",
       "missing"},
      {"zero travel time", birdSlot(5) + "/travelTime", json(0), 2, "bird", 5, "travelTime",
       "above 0"},
      {"military bird without its line", birdSlot(3) + "/endX", std::nullopt, 2, "bird", 3, "endX",
       "missing"},
      {"pregnant bird without orientation", birdSlot(4) + "/imageOrgRotation", std::nullopt, 2,
       "bird", 4, "imageOrgRotation", "missing"},
      {"wrong object name", birdSlot(1) + "/name", json("brid"), 2, "bird", 1, "name",
       "must be \"bird\""},
      {"negative delay", birdSlot(1) + "/delay", json(-5), 2, "bird", 1, "delay", "negative"},
      {"no passes", birdSlot(3) + "/numberOfTravels", json(0), 2, "bird", 3, "numberOfTravels",
       "at least 1"},
      {"fractional passes", birdSlot(3) + "/numberOfTravels", json(1.5), 2, "bird", 3,
       "numberOfTravels", "whole number"},
      {"number written as text", birdSlot(5) + "/startX", json("540"), 2, "bird", 5, "startX",
       "must be a number"},
      {"misspelt field", birdSlot(1) + "/dealy", json(500), 2, "bird", 1, "dealy", "unknown field"},
      {"negative hop count", birdSlot(4) + "/babyTotalHops", json(-1), 2, "bird", 4,
       "babyTotalHops", "at least 0"},
      {"zero egg fall time", birdSlot(4) + "/dropEggFallingSpeed", json(0), 2, "bird", 4,
       "dropEggFallingSpeed", "above 0"},
      {"zero return pass time", birdSlot(3) + "/reverseTravelTime", json(0), 2, "bird", 3,
       "reverseTravelTime", "above 0"},
      {"kind that is not text", birdSlot(3) + "/birdType", json(7), 2, "bird", 3, "birdType",
       "must be text"},
      {"entry that is not an object", birdSlot(2), json(12), 2, "bird", 2, "", "must be an object"},
      {"fish without swim time", slots + "/2/slots/0/travelTime", std::nullopt, 2, "fish", 1,
       "travelTime", "missing"},
      {"wrong fish name", slots + "/2/slots/0/name", json("fsh"), 2, "fish", 1, "name",
       "must be \"fish\""},
      {"no fish", slots + "/2/slots/0", json(nullptr), 2, "fish", 1, "", "fish in slot 1"},
      {"negative bird count", slots + "/0/birdCount", json(-1), 2, "section 1 (birds)", 0,
       "birdCount", "at least 0"},
      {"no arrow count", slots + "/1/arrowCount", std::nullopt, 2, "section 2 (arrows)", 0,
       "arrowCount", "missing"},
      {"star score as text", slots + "/3/star2Score", json("50000"), 2, "section 4 (stars)", 0,
       "star2Score", "whole number"},
      {"achievement spelt the dictionary way", slots + "/4/achievement", json(70000), 2,
       "section 5 (achievement)", 0, "achievement", "unknown field"},
      {"sections out of order", slots + "/1", json{{"fishCount", 1}}, 2, "section 2 (arrows)", 0,
       "fishCount", "unknown field"},
      {"a section missing", slots + "/4", std::nullopt, 2, "", 0, "sections", "exactly 5"},
      {"record out of order", kLevelTwo + "/level", json(3), 2, "", 0, "level", "level order"},
      {"empty tip key", kLevelTwo + "/help", json(""), 2, "", 0, "help", "empty"},
      // Numbers beyond what a level can hold: a million arrows ate memory at
      // the level's start, a huge bird count overflowed the slot loop and a
      // far-off position tripped the physics world.
      {"a million arrows", slots + "/1/arrowCount", json(1000000), 2, "section 2 (arrows)", 0,
       "arrowCount", "at most 10"},
      {"the largest int of arrows", slots + "/1/arrowCount", json(2147483647), 2,
       "section 2 (arrows)", 0, "arrowCount", "at most 10"},
      {"no arrows", slots + "/1/arrowCount", json(0), 2, "section 2 (arrows)", 0, "arrowCount",
       "at least 1"},
      {"the largest int of birds", slots + "/0/birdCount", json(2147483647), 2, "section 1 (birds)",
       0, "birdCount", "at most 100"},
      {"more than an int of birds", slots + "/0/birdCount", json(99999999999ull), 2,
       "section 1 (birds)", 0, "birdCount", "at most 100"},
      {"far-off start", birdSlot(3) + "/startX", json(1e308), 2, "bird", 3, "startX",
       "from -10000 to 10000"},
      {"far-off end", birdSlot(5) + "/endY", json(-1e308), 2, "bird", 5, "endY",
       "from -10000 to 10000"},
      {"far-off fish", slots + "/2/slots/0/endX", json(1e308), 2, "fish", 1, "endX",
       "from -10000 to 10000"},
      {"endless flight", birdSlot(1) + "/travelTime", json(1e300), 2, "bird", 1, "travelTime",
       "at most 600000"},
      {"endless wait", birdSlot(1) + "/delay", json(1e12), 2, "bird", 1, "delay", "at most 600000"},
      {"endless passes", birdSlot(3) + "/numberOfTravels", json(2147483647), 2, "bird", 3,
       "numberOfTravels", "at most 100"},
      {"endless hops", birdSlot(4) + "/babyTotalHops", json(1000000), 2, "bird", 4, "babyTotalHops",
       "at most 100"},
      {"a bird of no size", birdSlot(3) + "/xScale", json(0), 2, "bird", 3, "xScale",
       "in size (either sign)"},
      {"a giant bird", birdSlot(5) + "/yScale", json(-1e6), 2, "bird", 5, "yScale",
       "in size (either sign)"},
      {"a wild rotation", birdSlot(4) + "/imageOrgRotation", json(1e9), 2, "bird", 4,
       "imageOrgRotation", "from -360 to 360"},
      {"a huge pass step", birdSlot(3) + "/yIncr", json(1e200), 2, "bird", 3, "yIncr",
       "from -1000 to 1000"},
      {"a star score beyond a billion", slots + "/3/star3Score", json(1e10), 2, "section 4 (stars)",
       0, "star3Score", "at most 1000000000"},
      {"a million empty slots", slots + "/0/slots", json(std::vector<std::nullptr_t>(1000000)), 2,
       "section 1 (birds)", 0, "slots", "at most 100 slots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case breaks a fresh copy, so the loader meets one mistake at a time and cannot stop at
    // an earlier one.
    json data = smallData();
    json::json_pointer ptr(c.pointer);
    if (c.value) {
      // This overwrites a field that is there and adds one that is not, which is how the misspelt
      // "dealy" gets in.
      data[ptr] = *c.value;
    } else if (json& parent = data[ptr.parent_pointer()]; parent.is_array()) {
      // In a list the last part of the pointer is an index, so it has to become a number:
      // /sections/4 removes the fifth section and leaves four.
      parent.erase(std::stoul(ptr.back()));
    } else {
      // In an object the last part is the field's name and is used as it stands.
      parent.erase(ptr.back());
    }
    const auto path = write(data);
    try {
      loadLevelData(path);
      // Records the failure and carries on, so one run reports every case that wrongly loads.
      ADD_FAILURE() << "loaded a broken file";
    } catch (const LevelDataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_NE(message.find("Paid level " + std::to_string(c.level)), std::string::npos)
          << message;
      // A fault in a slot is looked for as, for example, "bird slot 3". Otherwise the section's
      // text is looked for by itself, and nothing is looked for when that is empty, as for a
      // record out of order.
      if (c.slot > 0) {
        EXPECT_NE(message.find(std::string(c.section) + " slot " + std::to_string(c.slot)),
                  std::string::npos)
            << message;
      } else if (*c.section) {
        EXPECT_NE(message.find(c.section), std::string::npos) << message;
      }
      // An empty field skips only the search in the message. The comparison with where().field
      // below still runs and requires it to be empty.
      if (*c.field) {
        EXPECT_NE(message.find(std::string("field ") + c.field), std::string::npos) << message;
      }
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
      // The location is also carried as separate values, and these have to agree with what the
      // message says in words.
      EXPECT_EQ(e.where().file, path.string());
      EXPECT_EQ(e.where().edition, "Paid");
      EXPECT_EQ(e.where().level, c.level);
      EXPECT_EQ(e.where().slot, c.slot);
      EXPECT_EQ(e.where().field, c.field);
    }
  }
}

TEST_F(LevelDataTest, BrokenFilesOutsideAnyLevel) {
  // These faults belong to no level, so the cases hold the whole file as text and check only the
  // message.
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  json noLite = smallData();
  noLite["catalogues"].erase("Lite");
  json freeCatalogue = smallData();
  // Even an empty Free catalogue is refused, because Free is not a known field there.
  freeCatalogue["catalogues"]["Free"] = {{"allGroups", json::array()}};
  json groupNotList = smallData();
  groupNotList["catalogues"]["Paid"]["allGroups"][0] = 5;
  json noPaidLevel = smallData();
  noPaidLevel["catalogues"]["Paid"]["allGroups"] = json::array();
  json emptyGroup = smallData();
  emptyGroup["catalogues"]["Paid"]["allGroups"].push_back(json::array());
  // The change is made in the text because a json number cannot hold 1e400, which is beyond the
  // largest double of about 1.8e308.
  std::string tooLarge = smallData().dump(2);
  // If 7001 were no longer in the data, find would return npos and replace would throw, ending the
  // test before any case has run.
  tooLarge.replace(tooLarge.find("7001"), 4, "1e400");
  tooLarge = "// level data\n" + tooLarge;
  const Case cases[] = {
      {"not JSON", "{\n  \"catalogues\": {\n    \"Paid\": [ ,\n", "not valid JSON at line 3"},
      {"empty file", "", "not valid JSON"},
      {"Lite catalogue missing", noLite.dump(), "Lite catalogue: missing"},
      {"Free has no catalogue", freeCatalogue.dump(), "field Free: unknown field"},
      {"group that is not a list", groupNotList.dump(), "group 1 must be a list"},
      // Once an uncaught exception that aborted start-up.
      {"a number beyond a double", tooLarge, "holds a number too large to read at line"},
      // Once accepted: Play then left an empty stage.
      {"no Paid level", noPaidLevel.dump(), "Paid catalogue, field allGroups: must hold at least"},
      {"an empty group", emptyGroup.dump(), "group 2 holds no levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir() / "broken.json";
    writeText(path, c.text);
    try {
      loadLevelData(path);
      ADD_FAILURE() << "loaded a broken file";
    } catch (const LevelDataError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the start, so this requires the
      // message to begin with the file's path.
      EXPECT_EQ(message.rfind(path.string(), 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

TEST_F(LevelDataTest, AFileThatCannotBeReadNamesItself) {
  // One path does not exist and the other is a directory. Both have to end in the same error, so a
  // path that exists is not enough.
  for (const auto& path : {dir() / "absent.json", dir()}) {
    try {
      loadLevelData(path);
      ADD_FAILURE() << path;
    } catch (const LevelDataError& e) {
      // The whole message is compared, so no level or field may be added when nothing could be
      // read.
      EXPECT_EQ(std::string(e.what()), path.string() + ": cannot be read");
    }
  }
}

TEST_F(LevelDataTest, TheGamesOwnDataLoads) {
  const LevelData data = loadLevelData(testing::realLevelData());
  ASSERT_EQ(data.paid.allGroups.size(), 1u);
  EXPECT_EQ(data.paid.allGroups[0].size(), 35u);
  EXPECT_TRUE(data.lite.allGroups.empty());
  // Index 13 is level 14. It lists seven slots with a bird count of 5, so the last two load as
  // entries but create no birds.
  const LevelConfig& fourteen = *data.paid.allGroups[0][13];
  EXPECT_EQ(fourteen.birds.birdCount, 5);
  EXPECT_EQ(fourteen.birds.slots.size(), 7u);
  EXPECT_EQ(birdsToCreate(fourteen).size(), 5u);
}

}  // namespace
}  // namespace vex::game
