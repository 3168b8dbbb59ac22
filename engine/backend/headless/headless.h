#pragma once
// Headless running: no window, the virtual clock moving exactly 1000/60 ms a frame.
#include <functional>

namespace vex {

class Engine;
class ScriptPlayer;

/// Runs `frames` frames (or until `shouldStop`), advancing the clock first,
/// then queueing due scripted touches, then running the frame.
void runHeadlessFrames(Engine& engine, long frames, ScriptPlayer* script = nullptr,
                       const std::function<bool()>& shouldStop = {});

}  // namespace vex
