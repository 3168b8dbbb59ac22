/*
 * Converts editions to names and back, with editionName as the single source of the spellings.
 */
#include "game/services/edition.h"

namespace vex::game {

std::string_view editionName(Edition edition) {
  switch (edition) {
    case Edition::Paid:
      return "Paid";
    case Edition::Lite:
      return "Lite";
    case Edition::Free:
      return "Free";
  }
  return "Paid";
}

std::optional<Edition> editionFromName(std::string_view name) {
  // A new edition must join this list too, or its name gives nullopt.
  for (Edition e : {Edition::Paid, Edition::Lite, Edition::Free}) {
    if (editionName(e) == name) return e;
  }
  return std::nullopt;
}

bool editionHasCatalogue(Edition edition) { return edition != Edition::Free; }

}  // namespace vex::game
