#pragma once
// The level data file: every level record of every edition's catalogue, read
// and checked once at start-up. A file that breaks a rule stops start-up with a
// LevelDataError naming the file, level, slot and field.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/edition.h"

namespace vex::game {

struct LevelConfig;

/// One group: its levels in order, a record's position being its number in the group.
using LevelGroup = std::vector<std::shared_ptr<const LevelConfig>>;

/// The catalogue of an edition: its groups, in order.
struct Catalogue {
  std::vector<LevelGroup> allGroups;
};

/// Everything the level data file holds.
struct LevelData {
  std::filesystem::path file;
  Catalogue paid;
  Catalogue lite;

  /// The catalogue of the edition; nullptr for an edition without one ("Free").
  const Catalogue* catalogueFor(Edition edition) const;
};

/// A broken level data file. what() is the whole message, for instance
/// "levels.json: Paid level 4, bird slot 2, field travelTime: must be a number above 0";
/// the parts are kept for callers that want them (0 / empty when not involved).
class LevelDataError : public std::runtime_error {
 public:
  struct Where {
    std::string file;
    std::string edition;
    int level = 0;        ///< global level number within the edition's catalogue
    std::string section;  ///< "bird" or "fish" for a slot, else e.g. "section 2 (arrows)"
    int slot = 0;         ///< slot number within the section, from 1
    std::string field;
  };

  LevelDataError(Where where, const std::string& problem);

  const Where& where() const { return where_; }

 private:
  Where where_;
};

/// Where the game finds its level data in a resource directory.
std::filesystem::path levelDataPathIn(const std::filesystem::path& resourceDir);

/// Reads and checks the level data file. Throws LevelDataError when the file
/// cannot be read, is not valid JSON (// comments are allowed) or breaks a rule
/// of the record form.
LevelData loadLevelData(const std::filesystem::path& file);

/// The same over text already read; `file` names it in messages.
LevelData parseLevelData(std::string_view text, const std::filesystem::path& file);

}  // namespace vex::game
