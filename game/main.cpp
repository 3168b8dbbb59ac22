// vexwings: the game binary.
#include <cstdio>

#include "game/shell/launcher.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = vex::game::parseOptions(argc, argv, error);
  // A bad command line stops here with status 2; otherwise the exit status is whatever runApp
  // returns.
  if (!options) {
    std::fprintf(stderr, "vexwings: %s (see --help)\n", error.c_str());
    return 2;
  }
  return vex::game::runApp(*options);
}
