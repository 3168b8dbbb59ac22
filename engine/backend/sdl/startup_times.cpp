#include "engine/backend/sdl/startup_times.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/core/log.h"

namespace vex::startup {
namespace {
struct Mark {
  const char* step;
  double ms;
};
constexpr int kMaxMarks = 16;
Mark marks[kMaxMarks];
int markCount = 0;
double decodingMs = 0, uploadingMs = 0;
double launchMs[3] = {0, 0, 0};  // the binary running, the module asked for, loaded
bool reported = false;

// Static initialisation runs once this code is loaded (the SDL module the game
// loads for a window): the first moment it runs.
const double loadedMs = nowMs();
}  // namespace

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void mark(const char* step) {
  if (reported || markCount == kMaxMarks) return;
  for (int i = 0; i < markCount; ++i)
    if (std::strcmp(marks[i].step, step) == 0) return;
  marks[markCount++] = {step, nowMs()};
}

void noteLaunch(double binaryStartMs, double moduleAskedMs, double moduleLoadedMs) {
  launchMs[0] = binaryStartMs;
  launchMs[1] = moduleAskedMs;
  launchMs[2] = moduleLoadedMs;
}

void addDecoding(double ms) {
  if (!reported) decodingMs += ms;
}

void addUploading(double ms) {
  if (!reported) uploadingMs += ms;
}

void report() {
  if (reported) return;
  reported = true;
  const char* asked = std::getenv("VEX_STARTUP_TIMES");
  if (!asked || std::strcmp(asked, "1") != 0) return;
  // Piece by piece: GCC 12 at -O3 takes a + b + c for overlapping copies.
  std::string line = "start-up (CLOCK_MONOTONIC ms):";
  if (launchMs[0] > 0) {
    line += " linked=";
    line += std::to_string(launchMs[0]);
    line += " checked=";
    line += std::to_string(launchMs[1]);
  }
  line += " loaded=";
  line += std::to_string(launchMs[0] > 0 ? launchMs[2] : loadedMs);
  for (int i = 0; i < markCount; ++i) {
    line += ' ';
    line += marks[i].step;
    line += '=';
    line += std::to_string(marks[i].ms);
  }
  line += "; decoding pictures ";
  line += std::to_string(decodingMs);
  line += " ms, uploading them ";
  line += std::to_string(uploadingMs);
  line += " ms";
  logInfo(line);
}

}  // namespace vex::startup
