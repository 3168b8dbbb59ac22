/*
 * Gives each touch phase the word that input scripts use, and "?" for other values.
 */
#include "engine/input/touch_phase.h"

namespace vex {

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

}  // namespace vex
