#pragma once
// The level configuration record: what flies in a level, how many arrows the
// player gets, how the fish swims and what the stars cost. Records are built-in
// content, read once from the level data file (level_data.h) and shared,
// read-only, for the whole run of the app.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::game {

/// The kinds of bird. A level may create the first four, told by `birdType`;
/// babies only ever hatch from a pregnant bird's eggs. Anything else
/// (including an absent `birdType`) creates nothing.
enum class BirdKind { Killer, Military, Pregnant, Bomber, Baby, None };

/// "killer" -> Killer, "milBird" -> Military, "nonkiller_pregnant" -> Pregnant,
/// "bomber" -> Bomber; every other text -> None (a level cannot list a baby).
BirdKind birdKindOf(std::string_view birdType);
/// The other way round, as the state dump names a bird's kind: a baby is
/// "nonkiller_pregnant_baby", None is "".
const char* birdTypeName(BirdKind kind);

/// One bird of a level. Coordinates in points of the 480 x 320 screen (y down),
/// times in ms. Optional members hold exactly what the data gave; the
/// `...OrDefault` helpers give the value the game assumes when a field is absent.
struct BirdEntry {
  std::string birdType;  ///< empty when absent: such an entry creates nothing
  std::string name;      ///< always "bird"
  double startX = 0;
  double startY = 0;
  std::optional<double> endX;  ///< required except for killers, which aim at the fish
  std::optional<double> endY;
  double travelTime = 0;  ///< duration of the first flight, > 0
  std::optional<double> delay;
  int numberOfTravels = 1;
  std::optional<double> xScale;  ///< required except for killers (they use 0.75)
  std::optional<double> yScale;
  std::optional<double> imageOrgRotation;  ///< degrees; required except for killers
  // Military birds.
  std::optional<double> yIncr;
  std::optional<double> reverseEndX;
  std::optional<double> reverseTravelTime;
  // Pregnant birds: copied into the baby's configuration.
  std::optional<double> babyHopXincr;
  std::optional<double> babyHopYincr;
  std::optional<double> babyHopTimeIncr;
  std::optional<int> babyTotalHops;
  bool babyDirectionReverse = false;           ///< the field is present (whatever its value)
  bool goAwayWhenKillerDead = false;           ///< the field is present (whatever its value)
  std::optional<double> dropEggFallingSpeed;   ///< ms; absent: worked out from the fall
  std::optional<double> dropBombFallingSpeed;  ///< ms; absent: worked out from the fall
  /// Some entries carry a score; it is never used (every bird is worth 10000).
  std::optional<double> score;

  BirdKind kind() const { return birdKindOf(birdType); }
  double delayOrDefault() const { return delay.value_or(0.0); }
  double yIncrOrDefault() const { return yIncr.value_or(0.0); }
  /// The start x when it lies on the screen (0 to 480); otherwise 430 when the
  /// first pass flies leftward and 150 when it flies rightward.
  double reverseEndXOrDefault() const;
  double reverseTravelTimeOrDefault() const { return reverseTravelTime.value_or(travelTime); }
  double babyHopXincrOrDefault() const { return babyHopXincr.value_or(0.0); }
  double babyHopYincrOrDefault() const { return babyHopYincr.value_or(0.0); }
  double babyHopTimeIncrOrDefault() const { return babyHopTimeIncr.value_or(0.0); }
  int babyTotalHopsOrDefault() const { return babyTotalHops.value_or(6); }
  /// True when the first flight goes leftward (end x below start x).
  bool fliesLeftward() const { return endX.has_value() && *endX < startX; }

  bool operator==(const BirdEntry&) const = default;
};

/// The level's fish. It swims between its start and end points (y 295).
struct FishEntry {
  std::string name;  ///< always "fish"
  double startX = 0;
  double startY = 0;
  double endX = 0;
  double endY = 0;
  double travelTime = 0;    ///< ms for one swim from end to end, > 0
  int numberOfTravels = 0;  ///< 1: stops at the end point; otherwise swims back and forth
  double xScale = 0;        ///< carried, not used
  double yScale = 0;
  double imageOrgRotation = 0;

  bool operator==(const FishEntry&) const = default;
};

/// Section 1. Slot k is `slots[k - 1]`; an empty optional is an empty slot.
struct BirdsSection {
  int birdCount = 0;
  std::vector<std::optional<BirdEntry>> slots;

  /// The entry in slot (from 1), or nullptr when the slot is empty or missing.
  const BirdEntry* entryInSlot(int slot) const;
  bool operator==(const BirdsSection&) const = default;
};

/// Section 2.
struct ArrowsSection {
  int arrowCount = 0;
  bool operator==(const ArrowsSection&) const = default;
};

/// Section 3. Only slot 1 is ever created; `fishCount` is carried.
struct FishSection {
  int fishCount = 0;
  std::vector<std::optional<FishEntry>> slots;

  const FishEntry* entryInSlot(int slot) const;
  bool operator==(const FishSection&) const = default;
};

/// Section 4: score thresholds of one, two and three stars.
struct StarsSection {
  int star1Score = 0;
  int star2Score = 0;
  int star3Score = 0;
  bool operator==(const StarsSection&) const = default;
};

/// Section 5: carried with the record, read by nothing.
struct AchievementSection {
  int acheivement = 0;
  bool operator==(const AchievementSection&) const = default;
};

/// A level configuration record. Its sections stand in a fixed order, and the
/// game reaches each one by that position (members below, in order), never by
/// looking for it. `help` is the one named, optional field.
struct LevelConfig {
  BirdsSection birds;               // position 1
  ArrowsSection arrows;             // position 2
  FishSection fish;                 // position 3
  StarsSection stars;               // position 4
  AchievementSection achievement;   // position 5
  std::optional<std::string> help;  ///< key of the tip shown at the level's start
  bool operator==(const LevelConfig&) const = default;
};

/// A bird the level creates: its slot (from 1) and its entry.
struct CreatedBird {
  int slot = 0;
  const BirdEntry* entry = nullptr;
};

/// The birds a level creates, in creation order: slots 1 to `birdCount` that
/// hold an entry of one of the four kinds. Entries above `birdCount`, empty
/// slots and entries of any other `birdType` create nothing.
std::vector<CreatedBird> birdsToCreate(const LevelConfig& level);

/// How the art of a non-killer bird is oriented in the data, by the direction
/// of its first flight.
struct Orientation {
  double xScale = 0;
  double yScale = 0;
  double imageOrgRotation = 0;
};

/// The orientation the data uses for a bird of this kind flying this way;
/// nullopt for killers (they ignore scales and rotation) and unknown kinds.
std::optional<Orientation> conventionalOrientation(BirdKind kind, bool leftward);

}  // namespace vex::game
