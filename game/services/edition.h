#pragma once
// The edition of the build (`gameType`): what the build settings name and what
// the level data keeps a catalogue for.
#include <optional>
#include <string_view>

namespace vex::game {

enum class Edition { Paid, Lite, Free };

/// "Paid", "Lite" or "Free".
std::string_view editionName(Edition edition);
std::optional<Edition> editionFromName(std::string_view name);
/// Paid and Lite have a catalogue (Lite's is empty); Free has none.
bool editionHasCatalogue(Edition edition);

}  // namespace vex::game
