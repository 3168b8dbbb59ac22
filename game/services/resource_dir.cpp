/*
 * Chooses between the installed resource folder and the build tree's by looking for the level
 * data.
 */
#include "game/services/resource_dir.h"

#include <system_error>

namespace vex::game {
namespace fs = std::filesystem;

fs::path resourceDirFor(const fs::path& exeDir) {
  std::error_code ec;
  const fs::path installed = (exeDir / VEX_INSTALLED_RES_DIR).lexically_normal();
  // With ec passed, a failed lookup counts as "not there" instead of throwing, and the build
  // tree's folder is used.
  if (!exeDir.empty() && fs::is_regular_file(installed / "levels" / "levels.json", ec))
    return installed;
  return builtResourceDir();
}

fs::path builtResourceDir() { return VEX_DEFAULT_RES_DIR; }

fs::path defaultResourceDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);  // Linux: the running binary
  return resourceDirFor(ec ? fs::path() : exe.parent_path());
}

}  // namespace vex::game
