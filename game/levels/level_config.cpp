/*
 * Translates bird kinds to and from the data's text, fills in a default turning point, and picks
 * the birds a level creates. birdsToCreate goes through entryInSlot and kind(), so slot limits and
 * the name table are applied in one place each.
 */
#include "game/levels/level_config.h"

namespace vex::game {

namespace {

/// The data's name of every kind but None.
struct KindName {
  BirdKind kind;
  const char* birdType;
};
constexpr KindName kKindNames[] = {{BirdKind::Killer, "killer"},
                                   {BirdKind::Military, "milBird"},
                                   {BirdKind::Pregnant, "nonkiller_pregnant"},
                                   {BirdKind::Bomber, "bomber"},
                                   {BirdKind::Baby, "nonkiller_pregnant_baby"}};

}  // namespace

BirdKind birdKindOf(std::string_view birdType) {
  // Baby is in the table for birdTypeName alone; skipping it here makes a level entry that names a
  // baby read as None.
  for (const KindName& k : kKindNames)
    if (k.kind != BirdKind::Baby && birdType == k.birdType) return k.kind;
  return BirdKind::None;
}

const char* birdTypeName(BirdKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.birdType;
  return "";
}

double BirdEntry::reverseEndXOrDefault() const {
  if (reverseEndX) return *reverseEndX;
  // A start at 100 returns 100; a start at 500 flying to -50 returns 430, and one at -40 flying to
  // 520 returns 150.
  if (startX >= 0 && startX <= 480) return startX;
  return fliesLeftward() ? 430.0 : 150.0;
}

const BirdEntry* BirdsSection::entryInSlot(int slot) const {
  if (slot < 1 || static_cast<size_t>(slot) > slots.size()) return nullptr;
  const auto& s = slots[static_cast<size_t>(slot - 1)];
  return s ? &*s : nullptr;
}

const FishEntry* FishSection::entryInSlot(int slot) const {
  if (slot < 1 || static_cast<size_t>(slot) > slots.size()) return nullptr;
  const auto& s = slots[static_cast<size_t>(slot - 1)];
  return s ? &*s : nullptr;
}

// The entry pointers reach into level, so it must outlive the returned list. A birdCount above the
// number of slots does no harm, as entryInSlot gives nullptr there.
std::vector<CreatedBird> birdsToCreate(const LevelConfig& level) {
  std::vector<CreatedBird> out;
  for (int slot = 1; slot <= level.birds.birdCount; ++slot) {
    const BirdEntry* entry = level.birds.entryInSlot(slot);
    if (entry && entry->kind() != BirdKind::None) out.push_back({slot, entry});
  }
  return out;
}

std::optional<Orientation> conventionalOrientation(BirdKind kind, bool leftward) {
  switch (kind) {
    case BirdKind::Military:
    case BirdKind::Bomber:
      return leftward ? Orientation{-1, -1, 0} : Orientation{-1, 1, 0};
    case BirdKind::Pregnant:
      return leftward ? Orientation{1, 1, 180} : Orientation{-1, 1, 0};
    case BirdKind::Killer:
    case BirdKind::Baby:
    case BirdKind::None:
      break;
  }
  return std::nullopt;
}

}  // namespace vex::game
