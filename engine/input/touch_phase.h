#pragma once
// The phases of a touch, and their names as scripts and logs spell them.

namespace vex {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
/// "began", "moved", "ended" or "cancelled".
const char* touchPhaseName(TouchPhase p);

}  // namespace vex
