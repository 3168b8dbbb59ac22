/*
 * Compares loaded level data with a built-in table and a set of rules, and returns each mismatch
 * as one line of text. The run flattens the Paid groups into one numbered list, checks each level
 * against the table row at the same position, and then compares a few records in full. A fault is
 * added to a list and does not stop the run, so one pass can report many. An empty result means
 * that no check failed.
 */
#include "game/levels/catalogue_check.h"

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

#include "game/levels/level_config.h"

namespace vex::game {
namespace {

// One row per level of the Paid catalogue: birds of each kind that fly, the
// star thresholds and the tip key (empty for none).
struct PaidLevelRow {
  // These count the birds that a level creates, not the entries in its slots, which can be more or
  // fewer.
  int killers, military, pregnant, bombers;
  int star1, star2, star3;
  const char* help;
};

// Level n is row n - 1, so the order matters. The array's size is also the number of levels the
// Paid catalogue must hold: a new level needs its row here and a larger size.
constexpr std::array<PaidLevelRow, 35> kPaidLevels = {{
    {3, 0, 0, 0, 30000, 50000, 70000, "level1help"},
    {3, 0, 0, 0, 30000, 50000, 70000, ""},
    {3, 0, 0, 0, 30000, 50000, 70000, ""},
    {3, 1, 0, 0, 30000, 60000, 70000, "military"},
    {3, 3, 0, 0, 30000, 60000, 70000, ""},
    {3, 3, 0, 0, 30000, 60000, 70000, ""},
    {3, 0, 1, 0, 30000, 60000, 70000, "pregnant"},
    {3, 0, 2, 0, 30000, 60000, 70000, ""},
    {3, 1, 3, 0, 30000, 70000, 80000, "twoEggsInOneShot"},
    {3, 0, 0, 1, 30000, 50000, 70000, "bomber"},
    {3, 0, 0, 2, 30000, 50000, 70000, ""},
    {3, 0, 0, 3, 30000, 60000, 70000, "bombDropHelp"},
    {3, 7, 0, 0, 30000, 60000, 70000, ""},
    {3, 0, 2, 0, 30000, 50000, 60000, ""},
    {3, 2, 0, 1, 30000, 60000, 70000, ""},
    {3, 3, 0, 0, 30000, 60000, 70000, ""},
    {3, 0, 0, 2, 30000, 90000, 130000, ""},
    {3, 7, 0, 0, 30000, 60000, 70000, ""},
    {3, 6, 0, 2, 40000, 130000, 170000, ""},
    {3, 2, 0, 0, 30000, 60000, 70000, ""},
    {3, 3, 0, 1, 60000, 70000, 90000, ""},
    {3, 5, 1, 0, 30000, 60000, 70000, ""},
    {3, 0, 2, 0, 30000, 60000, 70000, ""},
    {3, 9, 0, 3, 30000, 140000, 170000, ""},
    {3, 6, 0, 1, 30000, 90000, 110000, ""},
    {3, 5, 0, 0, 30000, 60000, 70000, ""},
    {3, 5, 0, 1, 40000, 80000, 100000, ""},
    {3, 0, 2, 0, 30000, 60000, 70000, ""},
    {3, 4, 0, 1, 30000, 70000, 80000, ""},
    {3, 5, 0, 0, 30000, 60000, 70000, ""},
    {3, 0, 0, 2, 30000, 80000, 110000, ""},
    {3, 6, 0, 2, 30000, 60000, 80000, ""},
    {3, 0, 2, 1, 30000, 90000, 120000, ""},
    {3, 0, 0, 3, 30000, 70000, 80000, ""},
    {3, 3, 0, 1, 30000, 60000, 80000, ""},
}};

// The fault messages spell these limits out as text ("must be 5", "3 to 15", "must be 295"), so a
// changed constant needs its message changed too.
constexpr int kArrowsPerLevel = 5;
constexpr int kMinBirds = 3;
constexpr int kMaxBirds = 15;
constexpr double kFishY = 295;

// Both ends belong to the range. NaN fails both comparisons, so a missing value passed in as NAN
// counts as outside.
struct Range {
  double min, max;
  bool holds(double v) const { return v >= min && v <= max; }
};

// A stream drops trailing zeros, so 295 reads "295" in a message where std::to_string would give
// "295.000000". It keeps six significant digits.
std::string number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string kindName(BirdKind kind) {
  switch (kind) {
    case BirdKind::Killer:
      return "killer";
    case BirdKind::Military:
      return "military bird";
    case BirdKind::Pregnant:
      return "pregnant bird";
    case BirdKind::Bomber:
      return "bomber";
    case BirdKind::Baby:
      return "baby bird";
    case BirdKind::None:
      break;
  }
  return "bird";
}

// Made for a single run: levels_ and faults_ only grow, so a second run would append the levels
// again and repeat the faults. It holds a reference to the data, which must outlive it.
class Checker {
 public:
  explicit Checker(const LevelData& data) : file_(data.file.string()), data_(data) {}

  std::vector<std::string> run() {
    checkGroupLimit("Paid", data_.paid);
    checkGroupLimit("Lite", data_.lite);
    // Separate from the limit of two above, so a Lite catalogue with three groups gets two faults.
    // The Paid check below behaves the same way.
    if (!data_.lite.allGroups.empty()) {
      fault("Lite catalogue", "",
            "must have no groups, found " + std::to_string(data_.lite.allGroups.size()));
    }
    const auto& groups = data_.paid.allGroups;
    if (groups.size() != 1) {
      fault("Paid catalogue", "", "must be one group, found " + std::to_string(groups.size()));
    }
    // Level numbers run through the groups in order.
    for (const LevelGroup& group : groups)
      levels_.insert(levels_.end(), group.begin(), group.end());
    const int n = static_cast<int>(levels_.size());
    bool someCountAboveEntries = false;
    // Stops at the shorter of the catalogue and the table, so neither index runs past its end. A
    // difference in length is reported once, after the loop.
    for (int i = 1; i <= n && i <= static_cast<int>(kPaidLevels.size()); ++i) {
      const LevelConfig& level = *levels_[static_cast<size_t>(i - 1)];
      checkLevel(i, level, kPaidLevels[static_cast<size_t>(i - 1)]);
      someCountAboveEntries = someCountAboveEntries || level.birds.birdCount > entryCount(level);
    }
    if (n != static_cast<int>(kPaidLevels.size())) {
      fault("Paid catalogue", "",
            "must hold " + std::to_string(kPaidLevels.size()) + " levels, found " +
                std::to_string(n));
    }
    // One such level is enough, for example a birdCount of 5 over 4 filled slots. An empty
    // catalogue is left out because its level count is already a fault.
    if (n >= 1 && !someCountAboveEntries) {
      fault("Paid catalogue", "birdCount",
            "no level has a birdCount above its number of entries; the levels rely on some");
    }
    // The fixed records are read by number up to level 14 with no bounds check, so a shorter
    // catalogue must not get there.
    if (n >= 14) checkFixedRecords();
    return faults_;
  }

 private:
  // Empty slots are skipped, so this can be less than the number of slots.
  static int entryCount(const LevelConfig& level) {
    int count = 0;
    for (const auto& slot : level.birds.slots) count += slot.has_value() ? 1 : 0;
    return count;
  }

  // Builds "file: place, field name: problem". An empty field drops the middle part, for faults
  // that concern a whole record or catalogue.
  void fault(const std::string& place, const std::string& field, const std::string& problem) {
    std::string message = file_ + ": " + place;
    if (!field.empty()) message += ", field " + field;
    faults_.push_back(message + ": " + problem);
  }

  static std::string levelPlace(int n) { return "Paid level " + std::to_string(n); }
  // Slot numbers in messages start at 1, so callers that loop over an index from 0 add 1 first.
  static std::string slotPlace(int n, const char* section, int slot) {
    return levelPlace(n) + ", " + section + " slot " + std::to_string(slot);
  }

  void checkGroupLimit(const char* edition, const Catalogue& catalogue) {
    if (catalogue.allGroups.size() > 2) {
      fault(std::string(edition) + " catalogue", "",
            "ASSERT: Groups are greater than 2... (found " +
                std::to_string(catalogue.allGroups.size()) + ")");
    }
  }

  // The kind only words the message; the caller picks the range that belongs to it.
  void checkRange(const std::string& place, const char* field, double value, Range range,
                  BirdKind kind) {
    if (!range.holds(value)) {
      fault(place, field,
            number(value) + " is outside " + number(range.min) + " to " + number(range.max) +
                " for a " + kindName(kind));
    }
  }

  // The kind is settled first because the ranges and the orientation depend on it; an entry of
  // unknown type gets that one fault and nothing more. Killers leave after their ranges, while the
  // other kinds go on to the checks of line and orientation.
  void checkBird(int n, int slot, const BirdEntry& b) {
    const std::string place = slotPlace(n, "bird", slot);
    const BirdKind kind = b.kind();
    if (kind == BirdKind::None) {
      fault(place, "birdType",
            "\"" + b.birdType + "\" is not one of killer, milBird, nonkiller_pregnant, bomber");
      return;
    }
    if (b.numberOfTravels != 1) {
      fault(place, "numberOfTravels", "must be 1, is " + std::to_string(b.numberOfTravels));
    }
    switch (kind) {
      case BirdKind::Killer:
        checkRange(place, "startX", b.startX, {-110, 551}, kind);
        checkRange(place, "startY", b.startY, {-200, 50}, kind);
        checkRange(place, "travelTime", b.travelTime, {4001, 9101}, kind);
        // A killer without a delay passes; only a delay that is present must be in range. For the
        // other kinds the delay is not looked at here.
        if (b.delay) checkRange(place, "delay", *b.delay, {500, 16000}, kind);
        return;  // killers aim at the fish: no line, no orientation of their own
      case BirdKind::Military:
        checkRange(place, "travelTime", b.travelTime, {4001, 25001}, kind);
        break;
      case BirdKind::Bomber:
        checkRange(place, "travelTime", b.travelTime, {3000, 8001}, kind);
        // An absent endX becomes NAN, which no range holds, so it is reported as outside rather
        // than skipped.
        checkRange(place, "endX", b.endX.value_or(NAN), {90, 150}, kind);
        break;
      case BirdKind::Pregnant:
        checkRange(place, "travelTime", b.travelTime, {1001, 6001}, kind);
        break;
      case BirdKind::Baby:
      case BirdKind::None:
        break;
    }
    // Flights are written one point downhill; some military birds climb.
    const double endY = b.endY.value_or(NAN);
    // y grows downwards, so an endY below startY in value is a climb. From 220, an endY of 221
    // passes for each kind that gets here, and 100 passes for a military bird only. An absent endY
    // is NAN: it differs from any number and is no climb, so it is a fault.
    const bool climbs = kind == BirdKind::Military && endY < b.startY;
    if (endY != b.startY + 1 && !climbs) {
      fault(place, "endY",
            number(endY) + " must be one point below startY " + number(b.startY) +
                (kind == BirdKind::Military ? " (or above it, for a climb)" : ""));
    }
    if (b.endX && *b.endX == b.startX) {
      fault(place, "endX", "equals startX: the flight has no direction");
    }
    const bool leftward = b.fliesLeftward();
    // The result is dereferenced unchecked, so conventionalOrientation must give a value for each
    // kind that gets this far. The entries in checkFixedRecords have to agree with it as well: a
    // pregnant bird flying from 550 to 380 carries 1, 1, 180, and one flying from 130 to 180
    // carries -1, 1, 0.
    const Orientation want = *conventionalOrientation(kind, leftward);
    auto checkOrientation = [&](const char* field, const std::optional<double>& got,
                                double expected) {
      // An empty optional is unequal to any number, so an absent field is a fault too, worded
      // "absent".
      if (got != expected) {
        fault(place, field,
              (got ? number(*got) : std::string("absent")) + " must be " + number(expected) +
                  " for a " + kindName(kind) + " flying " + (leftward ? "leftward" : "rightward"));
      }
    };
    checkOrientation("xScale", b.xScale, want.xScale);
    checkOrientation("yScale", b.yScale, want.yScale);
    checkOrientation("imageOrgRotation", b.imageOrgRotation, want.imageOrgRotation);
  }

  // Looks for extra fish from slot 2 on, then holds the one in slot 1 to its fixed values. Faults
  // here do not return early, so one fish can collect several.
  void checkFish(int n, const LevelConfig& level) {
    for (size_t i = 1; i < level.fish.slots.size(); ++i) {
      if (level.fish.slots[i]) {
        fault(slotPlace(n, "fish", static_cast<int>(i) + 1), "",
              "every level has exactly one fish entry, in slot 1");
      }
    }
    const FishEntry* fish = level.fish.entryInSlot(1);
    if (!fish) return;  // the loader refuses such a level already
    const std::string place = slotPlace(n, "fish", 1);
    if (!Range{3000, 5501}.holds(fish->travelTime)) {
      fault(place, "travelTime", number(fish->travelTime) + " is outside 3000 to 5501");
    }
    if (fish->startY != kFishY) fault(place, "startY", "must be 295");
    if (fish->endY != kFishY) fault(place, "endY", "must be 295");
    if (fish->startX >= fish->endX) {
      fault(place, "endX", "the fish must start towards the right (endX above startX)");
    }
    if (fish->numberOfTravels != 0)
      fault(place, "numberOfTravels", "must be 0: it swims to and fro");
    // Compared exactly, with no tolerance: a scale worked out by arithmetic that differs from 0.17
    // in its last bit is a fault.
    if (fish->xScale != 0.17) fault(place, "xScale", "must be 0.17");
    if (fish->yScale != 0.17) fault(place, "yScale", "must be 0.17");
    if (fish->imageOrgRotation != 90) fault(place, "imageOrgRotation", "must be 90");
  }

  // Checks each filled bird slot, even those that never fly, and then only the created birds
  // against the row's counts. An entry beyond birdCount can therefore be faulted for its values
  // without being counted.
  void checkLevel(int n, const LevelConfig& level, const PaidLevelRow& want) {
    const std::string place = levelPlace(n);
    for (size_t i = 0; i < level.birds.slots.size(); ++i) {
      if (level.birds.slots[i]) checkBird(n, static_cast<int>(i) + 1, *level.birds.slots[i]);
    }

    std::array<int, 4> counts{};
    int created = 0;
    for (const CreatedBird& bird : birdsToCreate(level)) {
      // The enumerator's value is the index, so Killer, Military, Pregnant and Bomber must be 0 to
      // 3 in that order, the same order as in expected and kinds below.
      ++counts[static_cast<size_t>(bird.entry->kind())];
      ++created;
    }
    const std::array<int, 4> expected{want.killers, want.military, want.pregnant, want.bombers};
    constexpr std::array<BirdKind, 4> kinds{BirdKind::Killer, BirdKind::Military,
                                            BirdKind::Pregnant, BirdKind::Bomber};
    for (size_t k = 0; k < 4; ++k) {
      if (counts[k] != expected[k]) {
        fault(place + ", birds section", "birdCount",
              "slots 1 to " + std::to_string(level.birds.birdCount) + " create " +
                  std::to_string(counts[k]) + " " + kindName(kinds[k]) + "(s), the level needs " +
                  std::to_string(expected[k]));
      }
    }
    // Holds whatever the table says, so a new row must keep to it too. The rows now run from 3
    // birds (level 1) to 15 (level 24: 3 killers, 9 military birds, 3 bombers).
    if (created < kMinBirds || created > kMaxBirds) {
      fault(place + ", birds section", "birdCount",
            std::to_string(created) + " birds fly; a level has 3 to 15");
    }
    if (level.arrows.arrowCount != kArrowsPerLevel) {
      fault(place + ", arrows section", "arrowCount",
            "must be 5, is " + std::to_string(level.arrows.arrowCount));
    }
    checkFish(n, level);
    const std::array<std::pair<const char*, std::pair<int, int>>, 3> stars{{
        {"star1Score", {level.stars.star1Score, want.star1}},
        {"star2Score", {level.stars.star2Score, want.star2}},
        {"star3Score", {level.stars.star3Score, want.star3}},
    }};
    for (const auto& [field, values] : stars) {
      if (values.first != values.second) {
        fault(place + ", stars section", field,
              "is " + std::to_string(values.first) + ", must be " + std::to_string(values.second));
      }
    }
    // An absent help and an empty one are treated alike, and both match a row whose key is "".
    const std::string help = level.help.value_or("");
    if (help != want.help) {
      fault(place, "help",
            (level.help ? "\"" + help + "\"" : std::string("absent")) + ", must be " +
                (*want.help ? "\"" + std::string(want.help) + "\"" : std::string("absent")));
    }
  }

  // The records that are fixed to the last value, and level 14's ignored slots.
  void checkFixedRecords() {
    auto level = [this](int n) -> const LevelConfig& {
      return *levels_[static_cast<size_t>(n - 1)];
    };

    // The expected record is built here and compared whole, so a value changed in level 1's data
    // must be changed here and, for stars, bird counts and tip, in the table as well.
    LevelConfig first;
    first.help = "level1help";
    first.birds.birdCount = 3;
    // Each row is endX, endY, delay and travelTime, in slot order; the three killers share all
    // their other values.
    const std::array<std::array<double, 4>, 3> killers{
        {{150, 150, 500, 7001}, {10, 10, 4500, 7000}, {10, 10, 7000, 8000}}};
    for (const auto& [endX, endY, delay, travelTime] : killers) {
      BirdEntry k;
      k.birdType = "killer";
      k.name = "bird";
      k.startX = -20;
      k.startY = -75;
      k.endX = endX;
      k.endY = endY;
      k.delay = delay;
      k.travelTime = travelTime;
      k.numberOfTravels = 1;
      k.xScale = 0.84;
      k.yScale = 0.84;
      k.imageOrgRotation = -90;
      first.birds.slots.emplace_back(k);
    }
    first.arrows.arrowCount = 5;
    first.fish.fishCount = 1;
    // The values are positional, so they depend on the order in which FishEntry takes them. They
    // also satisfy checkFish: 380 is right of 270, and both heights are 295.
    first.fish.slots.emplace_back(FishEntry{"fish", 270, 295, 380, 295, 3500, 0, 0.17, 0.17, 90});
    first.stars = {30000, 50000, 70000};
    first.achievement.acheivement = 70000;
    if (!(level(1) == first)) fault(levelPlace(1), "", "must be exactly the first level's record");

    // Fills in what the flying entries below have in common. Delay and baby hops stay at their
    // defaults unless set afterwards, as for the two mothers.
    auto line = [](const char* type, double x1, double y1, double x2, double y2, double t,
                   double xs, double ys, double rot) {
      BirdEntry b;
      b.birdType = type;
      b.name = "bird";
      b.startX = x1;
      b.startY = y1;
      b.endX = x2;
      b.endY = y2;
      b.travelTime = t;
      b.numberOfTravels = 1;
      b.xScale = xs;
      b.yScale = ys;
      b.imageOrgRotation = rot;
      return b;
    };
    BirdEntry mil = line("milBird", 550, 220, 250, 221, 10501, -1, -1, 0);
    BirdEntry nearMother = line("nonkiller_pregnant", 130, 50, 180, 51, 1201, -1, 1, 0);
    nearMother.babyHopXincr = 0;
    nearMother.babyHopYincr = 10;
    nearMother.babyHopTimeIncr = 400;
    nearMother.babyTotalHops = 1;
    nearMother.goAwayWhenKillerDead = true;
    BirdEntry farMother = line("nonkiller_pregnant", 550, 50, 380, 51, 3001, 1, 1, 180);
    farMother.delay = 6600;
    farMother.babyHopXincr = 0;
    farMother.babyHopYincr = 20;
    farMother.babyHopTimeIncr = 900;
    BirdEntry bomber = line("bomber", 540, 80, 130, 81, 7000, -1, -1, 0);
    // Each item is a level, a slot counted from 1 and the entry expected there. The pointers refer
    // to the locals above, which live until the method ends.
    const std::array<std::tuple<int, int, const BirdEntry*>, 4> telling{
        {{4, 4, &mil}, {8, 4, &nearMother}, {8, 5, &farMother}, {10, 4, &bomber}}};
    for (const auto& [n, slot, want] : telling) {
      const BirdEntry* got = level(n).birds.entryInSlot(slot);
      // A missing entry is tested first, so it becomes a fault and is not dereferenced.
      if (!got || !(*got == *want)) {
        fault(slotPlace(n, "bird", slot), "", "must be exactly the entry the level is known by");
      }
    }

    // checkLevel sees only the birds created, here 3 killers and 2 pregnant birds, so it would not
    // notice if the two unused entries were deleted. This check does.
    const LevelConfig& fourteen = level(14);
    if (fourteen.birds.birdCount != 5 || entryCount(fourteen) != 7) {
      fault(levelPlace(14) + ", birds section", "birdCount",
            "must be 5 over 7 entries (slots 6 and 7 never fly), is " +
                std::to_string(fourteen.birds.birdCount) + " over " +
                std::to_string(entryCount(fourteen)));
    }
  }

  std::string file_;
  const LevelData& data_;
  std::vector<std::shared_ptr<const LevelConfig>> levels_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> checkCatalogues(const LevelData& data) { return Checker(data).run(); }

}  // namespace vex::game
