#pragma once
// Typed views of the level run's registries, which hold display objects.
#include <memory>
#include <vector>

#include "game/playfield/level_run.h"

namespace vex::game {

/// The members of `table` that are of type T, in order (a copy: safe to walk
/// while the registry changes).
template <class T>
std::vector<std::shared_ptr<T>> membersOf(const Registry& table) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(table.size());
  for (const auto& o : table)
    if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
  return out;
}

/// Takes `object` out of `table` (by identity); false when it was not there.
inline bool removeFromTable(Registry& table, const DisplayObject* object) {
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->get() == object) {
      table.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace vex::game
