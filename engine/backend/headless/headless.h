#pragma once
// Headless running: no window, the virtual clock moving exactly 1000/60 ms a frame.
#include <functional>

namespace vex {

class Engine;
class ScriptPlayer;

/// One frame: the clock advanced first, then the due scripted touches queued,
/// then the frame run.
void runHeadlessFrame(Engine& engine, ScriptPlayer* script = nullptr);

/// Runs `frames` frames (or until `shouldStop`), advancing the clock first,
/// then queueing due scripted touches, then running the frame.
void runHeadlessFrames(Engine& engine, long frames, ScriptPlayer* script = nullptr,
                       const std::function<bool()>& shouldStop = {});

}  // namespace vex
