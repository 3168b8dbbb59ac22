/*
 * Turns the text of the level data file into typed catalogues, or throws LevelDataError at the
 * first fault met. Control runs down the JSON tree: parseLevelData takes the editions,
 * readCatalogue the groups, readLevel one record with its five sections, and readSlots the bird
 * and fish entries. Copies of Where are narrowed on the way down, so that a message can name the
 * place. ObjectReader checks the fields; it refers into the parsed tree, which must therefore
 * outlive it.
 */
#include "game/levels/level_data.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/files.h"
#include "game/levels/level_config.h"

namespace vex::game {
namespace {
using nlohmann::json;
using Where = LevelDataError::Where;

// Goes from the widest place to the narrowest and leaves out what is unset, as in "levels.json:
// Paid level 3, bird slot 2, field endX". An edition with level 0 reads "Paid catalogue".
std::string describe(const Where& w) {
  std::string out = w.file;
  std::string place;
  auto add = [&place](const std::string& part) {
    if (!place.empty()) place += ", ";
    place += part;
  };
  if (!w.edition.empty())
    add(w.level > 0 ? w.edition + " level " + std::to_string(w.level) : w.edition + " catalogue");
  if (!w.section.empty())
    add(w.slot > 0 ? w.section + " slot " + std::to_string(w.slot) : w.section);
  if (!w.field.empty()) add("field " + w.field);
  if (!place.empty()) out += ": " + place;
  return out;
}

// An empty field keeps the one already in where. Callers rely on this never returning: required(),
// for instance, dereferences its iterator straight after the check.
[[noreturn]] void fail(Where where, std::string field, const std::string& problem) {
  if (!field.empty()) where.field = std::move(field);
  throw LevelDataError(std::move(where), problem);
}

// The range a number of the data may take. Every field has one, so that no
// record can make a level start eat memory, loop for ever or hand the physics
// world a position it cannot hold.
struct Bounds {
  double min, max;
};

std::string numberText(double v) {
  // The stream's default of six digits would show the limit 1000000000 as "1e+09"; fifteen digits
  // print it in full and still give 0.05 as "0.05".
  std::ostringstream out;
  out << std::setprecision(15) << v;
  return out.str();
}

// Positions in points: the screen is 480 x 320 and birds start off it, but
// nothing needs to come from further than this.
constexpr Bounds kCoordinate{-10000, 10000};
// Times in ms: ten minutes is far beyond any flight or wait of a level.
constexpr double kLongestTime = 600000;
constexpr Bounds kTimeChange{-kLongestTime, kLongestTime};
constexpr Bounds kDistanceChange{-1000, 1000};
constexpr Bounds kRotation{-360, 360};
// Art scales, either sign; a bird much smaller than this has no body to hit.
constexpr Bounds kScaleSize{0.05, 10};
constexpr int kMostScore = 1000000000;
constexpr Bounds kScore{0, kMostScore};
// Counts: the dummy arrows fan out beside the ground, and a level's slots are
// walked one by one at its start.
constexpr int kMostArrows = 10;
// Limits the declared birdCount and fishCount as well as the length of the slot lists.
constexpr int kMostSlots = 100;
constexpr int kMostPasses = 100;
constexpr int kMostHops = 100;

// Reads one JSON object's fields, refusing unknown ones so that a misspelt
// field never silently falls back to its default.
class ObjectReader {
 public:
  // Holds the object by reference but its own copy of where. Unknown keys are refused before any
  // field is read, so a misspelt "startx" is reported as unknown, not "startX" as missing.
  ObjectReader(const json& object, Where where, std::initializer_list<const char*> known)
      : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) fail(where_, "", "must be an object");
    for (const auto& [key, value] : object_.items()) {
      bool isKnown = false;
      for (const char* k : known) isKnown = isKnown || key == k;
      if (!isKnown) fail(where_, key, "unknown field");
    }
  }

  const Where& where() const { return where_; }
  bool has(const char* key) const { return object_.contains(key); }

  const json& required(const char* key) const {
    auto it = object_.find(key);
    if (it == object_.end()) fail(where_, key, "missing");
    return *it;
  }

  double number(const char* key, Bounds bounds) const {
    return asNumber(required(key), key, bounds);
  }

  std::optional<double> optionalNumber(const char* key, Bounds bounds) const {
    if (!has(key)) return std::nullopt;
    return number(key, bounds);
  }

  /// Above 0 and at most `max`.
  double positiveNumber(const char* key, double max) const {
    // Infinite bounds leave asNumber with only the type to check, so that zero and negative values
    // get the clearer message of the next line.
    double v = asNumber(required(key), key, {-INFINITY, INFINITY});
    if (!(v > 0)) fail(where_, key, "must be a number above 0");
    if (v > max) fail(where_, key, "must be at most " + numberText(max) + ", is " + numberText(v));
    return v;
  }

  std::optional<double> optionalPositiveNumber(const char* key, double max) const {
    if (!has(key)) return std::nullopt;
    return positiveNumber(key, max);
  }

  std::optional<double> optionalNonNegativeNumber(const char* key, double max) const {
    if (!has(key)) return std::nullopt;
    // Differs from optionalPositiveNumber in letting 0 through, which a delay may well be.
    double v = asNumber(required(key), key, {-INFINITY, INFINITY});
    if (v < 0) fail(where_, key, "must not be negative");
    if (v > max) fail(where_, key, "must be at most " + numberText(max) + ", is " + numberText(v));
    return v;
  }

  /// A scale of either sign whose size lies within `size`.
  std::optional<double> optionalScale(const char* key, Bounds size) const {
    if (!has(key)) return std::nullopt;
    return scale(key, size);
  }

  double scale(const char* key, Bounds size) const {
    double v = asNumber(required(key), key, {-INFINITY, INFINITY});
    // Compares the size without the sign: -0.75 passes, while 0 and 0.01 are too small. The value
    // returned keeps its sign.
    if (!(std::fabs(v) >= size.min && std::fabs(v) <= size.max)) {
      fail(where_, key,
           "must be from " + numberText(size.min) + " to " + numberText(size.max) +
               " in size (either sign), is " + numberText(v));
    }
    return v;
  }

  int wholeNumber(const char* key, int min, int max) const {
    return asWhole(required(key), key, min, max);
  }

  std::optional<int> optionalWholeNumber(const char* key, int min, int max) const {
    if (!has(key)) return std::nullopt;
    return asWhole(object_.at(key), key, min, max);
  }

  std::string text(const char* key) const {
    const json& v = required(key);
    if (!v.is_string()) fail(where_, key, "must be text");
    return v.get<std::string>();
  }

  std::optional<std::string> optionalText(const char* key) const {
    if (!has(key)) return std::nullopt;
    return text(key);
  }

  void expectText(const char* key, std::string_view expected) const {
    if (text(key) != expected) fail(where_, key, "must be \"" + std::string(expected) + "\"");
  }

  const json& array(const char* key) const {
    const json& v = required(key);
    if (!v.is_array()) fail(where_, key, "must be a list");
    return v;
  }

 private:
  double asNumber(const json& v, const char* key, Bounds bounds) const {
    if (!v.is_number()) fail(where_, key, "must be a number");
    const double d = v.get<double>();
    // Put as "not inside" because every comparison with NaN is false; testing for "outside" would
    // let a NaN pass.
    if (!(d >= bounds.min && d <= bounds.max)) {
      fail(where_, key,
           "must be from " + numberText(bounds.min) + " to " + numberText(bounds.max) + ", is " +
               numberText(d));
    }
    return d;
  }

  // Brings each JSON number form to a double first, so that the range is tested before anything is
  // narrowed to int.
  int asWhole(const json& v, const char* key, int min, int max) const {
    double d = 0;
    // Must come before the integer test, which is true for unsigned values too; a value above the
    // signed 64-bit range would not survive being read as int64_t.
    if (v.is_number_unsigned()) {
      std::uint64_t u = v.get<std::uint64_t>();
      // Anything too big for an int becomes one more than the largest int: 5000000000 turns into
      // 2147483648. The test against max then refuses it even where max is the largest int, as for
      // "level".
      d = u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
              ? static_cast<double>(std::numeric_limits<int>::max()) + 1
              : static_cast<double>(u);
    } else if (v.is_number_integer()) {
      d = static_cast<double>(v.get<std::int64_t>());
    } else if (v.is_number_float()) {
      d = v.get<double>();
      // A number written with a point or exponent is accepted if nothing is lost: 3.0 gives 3, 3.5
      // fails.
      if (d != std::floor(d)) fail(where_, key, "must be a whole number");
    } else {
      fail(where_, key, "must be a whole number");
    }
    if (d < min) fail(where_, key, "must be at least " + std::to_string(min));
    if (d > max) {
      fail(where_, key, "must be at most " + std::to_string(max) + ", is " + numberText(d));
    }
    // d now lies between two ints and has no fraction, so the cast neither overflows nor rounds.
    return static_cast<int>(d);
  }

  const json& object_;
  Where where_;
};

BirdEntry readBird(const json& j, const Where& where) {
  ObjectReader r(j, where,
                 {"birdType",
                  "name",
                  "startX",
                  "startY",
                  "endX",
                  "endY",
                  "travelTime",
                  "delay",
                  "numberOfTravels",
                  "xScale",
                  "yScale",
                  "imageOrgRotation",
                  "yIncr",
                  "reverseEndX",
                  "reverseTravelTime",
                  "babyHopXincr",
                  "babyHopYincr",
                  "babyHopTimeIncr",
                  "babyTotalHops",
                  "babyDirectionReverse",
                  "goAwayWhenKillerDead",
                  "dropEggFallingSpeed",
                  "dropBombFallingSpeed",
                  "score"});
  BirdEntry b;
  // Has to be read before the kind() test below. Any text is accepted: an unknown type gives kind
  // None, and such an entry must still supply its end point, scales and rotation.
  b.birdType = r.optionalText("birdType").value_or("");
  r.expectText("name", "bird");
  b.name = "bird";
  b.startX = r.number("startX", kCoordinate);
  b.startY = r.number("startY", kCoordinate);
  b.travelTime = r.positiveNumber("travelTime", kLongestTime);
  b.delay = r.optionalNonNegativeNumber("delay", kLongestTime);
  // Zero or fewer passes would leave a military bird turning for ever.
  b.numberOfTravels = r.wholeNumber("numberOfTravels", 1, kMostPasses);
  // Killers aim at the fish and draw themselves their own way; every other
  // entry needs its line and its orientation.
  if (b.kind() == BirdKind::Killer) {
    b.endX = r.optionalNumber("endX", kCoordinate);
    b.endY = r.optionalNumber("endY", kCoordinate);
    b.xScale = r.optionalScale("xScale", kScaleSize);
    b.yScale = r.optionalScale("yScale", kScaleSize);
    b.imageOrgRotation = r.optionalNumber("imageOrgRotation", kRotation);
  } else {
    b.endX = r.number("endX", kCoordinate);
    b.endY = r.number("endY", kCoordinate);
    b.xScale = r.scale("xScale", kScaleSize);
    b.yScale = r.scale("yScale", kScaleSize);
    b.imageOrgRotation = r.number("imageOrgRotation", kRotation);
  }
  // From here on the fields are optional for every kind; one that belongs to another kind of bird
  // is range-checked and kept, not refused.
  b.yIncr = r.optionalNumber("yIncr", kDistanceChange);
  b.reverseEndX = r.optionalNumber("reverseEndX", kCoordinate);
  b.reverseTravelTime = r.optionalPositiveNumber("reverseTravelTime", kLongestTime);
  b.babyHopXincr = r.optionalNumber("babyHopXincr", kDistanceChange);
  b.babyHopYincr = r.optionalNumber("babyHopYincr", kDistanceChange);
  b.babyHopTimeIncr = r.optionalNumber("babyHopTimeIncr", kTimeChange);
  b.babyTotalHops = r.optionalWholeNumber("babyTotalHops", 0, kMostHops);
  b.babyDirectionReverse = r.has("babyDirectionReverse");
  b.goAwayWhenKillerDead = r.has("goAwayWhenKillerDead");
  b.dropEggFallingSpeed = r.optionalPositiveNumber("dropEggFallingSpeed", kLongestTime);
  b.dropBombFallingSpeed = r.optionalPositiveNumber("dropBombFallingSpeed", kLongestTime);
  b.score = r.optionalNumber("score", kScore);
  return b;
}

FishEntry readFish(const json& j, const Where& where) {
  ObjectReader r(j, where,
                 {"name", "startX", "startY", "endX", "endY", "travelTime", "numberOfTravels",
                  "xScale", "yScale", "imageOrgRotation"});
  FishEntry f;
  r.expectText("name", "fish");
  f.name = "fish";
  f.startX = r.number("startX", kCoordinate);
  f.startY = r.number("startY", kCoordinate);
  f.endX = r.number("endX", kCoordinate);
  f.endY = r.number("endY", kCoordinate);
  f.travelTime = r.positiveNumber("travelTime", kLongestTime);
  // 0 is allowed here, unlike for birds: a fish stops only when the value is 1, so 0 means
  // swimming back and forth.
  f.numberOfTravels = r.wholeNumber("numberOfTravels", 0, kMostPasses);
  // Read with number() and not scale(), so a fish may have a scale of 0, which a bird may not.
  f.xScale = r.number("xScale", {-10, 10});
  f.yScale = r.number("yScale", {-10, 10});
  f.imageOrgRotation = r.number("imageOrgRotation", kRotation);
  return f;
}

template <typename Entry, typename ReadEntry>
std::vector<std::optional<Entry>> readSlots(const ObjectReader& section, Where where,
                                            ReadEntry readEntry) {
  // The length is checked before memory is reserved or an entry read, so an overlong list fails at
  // once.
  const json& list = section.array("slots");
  if (list.size() > static_cast<size_t>(kMostSlots)) {
    fail(section.where(), "slots",
         "must hold at most " + std::to_string(kMostSlots) + " slots, found " +
             std::to_string(list.size()));
  }
  std::vector<std::optional<Entry>> slots;
  slots.reserve(list.size());
  // List index 0 is slot 1. A null still takes up its place, so in [a, null, b] the entry b stays
  // slot 3. where is this function's own copy, so setting its slot does not reach the caller.
  for (size_t i = 0; i < list.size(); ++i) {
    where.slot = static_cast<int>(i) + 1;
    if (list[i].is_null()) {
      slots.emplace_back();  // an empty slot
    } else {
      slots.emplace_back(readEntry(list[i], where));
    }
  }
  return slots;
}

// Sections stand by position; each is named in messages by what it holds.
constexpr const char* kSectionNames[] = {"birds", "arrows", "fish", "stars", "achievement"};

std::shared_ptr<const LevelConfig> readLevel(const json& j, Where where) {
  ObjectReader r(j, where, {"level", "help", "sections"});
  // The upper limit is left wide open so that a wrong but readable number reaches the comparison
  // below, whose message explains the level order.
  int number = r.wholeNumber("level", 1, std::numeric_limits<int>::max());
  if (number != where.level) {
    fail(where, "level",
         "says " + std::to_string(number) + "; records must stand in level order, this is level " +
             std::to_string(where.level));
  }
  // Filled in as a mutable object and returned as a pointer to const, so holders of the record can
  // only read it.
  auto level = std::make_shared<LevelConfig>();
  level->help = r.optionalText("help");
  // An absent help means no tip; an empty text is refused so that there is only one way to say
  // that.
  if (level->help && level->help->empty()) fail(where, "help", "must not be empty");

  const json& sections = r.array("sections");
  // The sections are reached by index below, and indexing a const JSON list past its end is
  // undefined, so the count has to be settled first.
  if (sections.size() != 5) {
    fail(where, "sections",
         "must hold exactly 5 sections (birds, arrows, fish, stars, achievement), found " +
             std::to_string(sections.size()));
  }
  // Positions count from 1, as in "section 3 (fish)"; only 1 to 5 have a name in kSectionNames.
  auto sectionWhere = [&where](int position) {
    Where w = where;
    w.section = std::string("section ") + std::to_string(position) + " (" +
                kSectionNames[position - 1] + ")";
    return w;
  };

  ObjectReader birds(sections[0], sectionWhere(1), {"birdCount", "slots"});
  level->birds.birdCount = birds.wholeNumber("birdCount", 0, kMostSlots);
  // Entries get the plain section name "bird", so their faults read "bird slot 2", while faults of
  // the section's own fields read "section 1 (birds)".
  Where birdWhere = where;
  birdWhere.section = "bird";
  level->birds.slots = readSlots<BirdEntry>(birds, birdWhere, readBird);

  ObjectReader arrows(sections[1], sectionWhere(2), {"arrowCount"});
  level->arrows.arrowCount = arrows.wholeNumber("arrowCount", 1, kMostArrows);

  ObjectReader fish(sections[2], sectionWhere(3), {"fishCount", "slots"});
  level->fish.fishCount = fish.wholeNumber("fishCount", 0, kMostSlots);
  Where fishWhere = where;
  fishWhere.section = "fish";
  level->fish.slots = readSlots<FishEntry>(fish, fishWhere, readFish);
  // Catches both an empty list and a null in first place, since entryInSlot gives nullptr for
  // either. fishCount plays no part in this.
  if (!level->fish.entryInSlot(1)) {
    // A level without its fish could never be lost and its killers would have
    // nothing to aim at.
    fishWhere.slot = 1;
    fail(fishWhere, "", "every level needs its fish in slot 1");
  }

  ObjectReader stars(sections[3], sectionWhere(4), {"star1Score", "star2Score", "star3Score"});
  level->stars.star1Score = stars.wholeNumber("star1Score", 0, kMostScore);
  level->stars.star2Score = stars.wholeNumber("star2Score", 0, kMostScore);
  level->stars.star3Score = stars.wholeNumber("star3Score", 0, kMostScore);

  ObjectReader achievement(sections[4], sectionWhere(5), {"acheivement"});
  level->achievement.acheivement = achievement.wholeNumber("acheivement", 0, kMostScore);
  return level;
}

Catalogue readCatalogue(const json& j, Where where) {
  ObjectReader r(j, where, {"allGroups"});
  const json& groups = r.array("allGroups");
  Catalogue catalogue;
  // Runs on across groups and is never reset: after a first group of 20 levels, the first record
  // of the second group must say level 21.
  int levelNumber = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].is_array()) {
      fail(where, "allGroups", "group " + std::to_string(g + 1) + " must be a list of levels");
    }
    // A group without levels fails, but an empty list of groups passes here; parseLevelData
    // refuses that for Paid and accepts it for Lite.
    if (groups[g].empty()) {
      fail(where, "allGroups", "group " + std::to_string(g + 1) + " holds no levels");
    }
    LevelGroup group;
    for (const json& record : groups[g]) {
      Where levelWhere = where;
      levelWhere.level = ++levelNumber;
      group.push_back(readLevel(record, levelWhere));
    }
    catalogue.allGroups.push_back(std::move(group));
  }
  return catalogue;
}

std::string lineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the number the JSON reader could not hold stands, from the text its
// message quotes ("number overflow parsing '1e400'").
std::string numberPlace(std::string_view text, std::string_view message) {
  const size_t open = message.find('\'');
  // A missing opening quote is carried over into close, so the single test below covers a message
  // with either quote missing.
  const size_t close = open == std::string_view::npos ? open : message.find('\'', open + 1);
  if (close == std::string_view::npos) return "";
  const std::string_view number = message.substr(open + 1, close - open - 1);
  const size_t at = number.empty() ? std::string_view::npos : text.find(number);
  // Cut to 40 characters, because a number too large for a double may be hundreds of digits long.
  // If the text does not contain the quoted number, the message carries the number without a
  // place.
  std::string place = " (" + std::string(number.substr(0, 40)) + ")";
  if (at != std::string_view::npos) place = " at " + lineAndColumn(text, at) + place;
  return place;
}

}  // namespace

// The base class is initialised first, so describe() reads where before it is moved into where_.
LevelDataError::LevelDataError(Where where, const std::string& problem)
    : std::runtime_error(describe(where) + ": " + problem), where_(std::move(where)) {}

// The pointer refers into this LevelData and is valid only as long as it lives. nullptr means the
// edition has no catalogue, which callers must expect for Free.
const Catalogue* LevelData::catalogueFor(Edition edition) const {
  switch (edition) {
    case Edition::Paid:
      return &paid;
    case Edition::Lite:
      return &lite;
    case Edition::Free:
      return nullptr;
  }
  return nullptr;
}

std::filesystem::path levelDataPathIn(const std::filesystem::path& resourceDir) {
  return resourceDir / "levels" / "levels.json";
}

LevelData loadLevelData(const std::filesystem::path& file) {
  Where where;
  where.file = file.string();
  std::optional<std::string> text = readFile(file);
  if (!text) fail(where, "", "cannot be read");
  return parseLevelData(*text, file);
}

LevelData parseLevelData(std::string_view text, const std::filesystem::path& file) {
  Where where;
  where.file = file.string();

  json root;
  // parse_error and out_of_range both derive from json::exception, so the general handler has to
  // stand last or it would take their cases. Each handler ends in fail(), so root is parsed
  // whenever the code below runs.
  try {
    root = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // The library counts bytes from 1, while lineAndColumn wants an offset from 0; a byte of 0
    // stays 0 instead of wrapping round to a huge value.
    fail(where, "", "not valid JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0));
  } catch (const json::out_of_range& e) {
    // A number beyond what a double holds ("1e400"); the reader names it.
    fail(where, "", "holds a number too large to read" + numberPlace(text, e.what()));
  } catch (const json::exception& e) {
    fail(where, "", std::string("cannot be read as level data: ") + e.what());
  }

  // Refuses any top-level field other than "catalogues".
  ObjectReader r(root, where, {"catalogues"});
  const json& catalogues = r.required("catalogues");
  // Paid and Lite each have their catalogue here; Free has none.
  ObjectReader editions(catalogues, where, {"Paid", "Lite"});
  LevelData data;
  data.file = file;
  for (Edition e : {Edition::Paid, Edition::Lite}) {
    Where editionWhere = where;
    editionWhere.edition = std::string(editionName(e));
    const std::string key(editionName(e));
    // Both editions must be present, even though Lite's list of groups may be empty. The check
    // comes first so that the fault is reported as a LevelDataError, not as the JSON library's own
    // exception from at().
    if (!editions.has(key.c_str())) fail(editionWhere, "", "missing from \"catalogues\"");
    Catalogue c = readCatalogue(catalogues.at(key), editionWhere);
    // Play starts a level of the catalogue the game is built for; Lite has none
    // in this build and never starts one.
    if (e == Edition::Paid && c.allGroups.empty()) {
      fail(editionWhere, "allGroups", "must hold at least one level");
    }
    (e == Edition::Paid ? data.paid : data.lite) = std::move(c);
  }
  return data;
}

}  // namespace vex::game
