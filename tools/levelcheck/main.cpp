// levelcheck: loads the level data file the way the game does and checks it
// against what the catalogues must be. Prints every fault and exits 1 when
// there is any; exits 0 when the data is good.
//
//   vex_levelcheck [path/to/levels.json]   (default: the build's resource copy)
#include <cstdio>
#include <exception>
#include <filesystem>

#include "game/levels/catalogue_check.h"
#include "game/levels/level_data.h"
#include "game/services/resource_dir.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [levels.json]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path file =
      argc == 2 ? std::filesystem::path(argv[1])
                : vex::game::levelDataPathIn(vex::game::builtResourceDir());
  try {
    const vex::game::LevelData data = vex::game::loadLevelData(file);
    const auto faults = vex::game::checkCatalogues(data);
    for (const auto& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
    if (!faults.empty()) {
      std::fprintf(stderr, "%zu fault(s) in %s\n", faults.size(), file.c_str());
      return 1;
    }
    int levels = 0;
    for (const auto& group : data.paid.allGroups) levels += static_cast<int>(group.size());
    std::printf("%s: %d levels, all as they must be\n", file.c_str(), levels);
    return 0;
  } catch (const vex::game::LevelDataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
    return 1;
  }
}
