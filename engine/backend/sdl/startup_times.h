#pragma once
// Where the time goes between launching the windowed game and its first frame
// on screen. Each step notes when it ended; with VEX_STARTUP_TIMES=1 in the
// environment the window prints them all on one line once the first frame is
// shown, as CLOCK_MONOTONIC milliseconds, so that whoever started the process
// (bench/frame_bench) can tell the time from launch to each step.
namespace vex::startup {

/// Notes that `step` ended now (a name that lives as long as the program).
/// Only the first mark of each name counts.
void mark(const char* step);
/// Adds time spent decoding pictures, and turning them into the renderer's
/// textures, before the first frame is shown.
void addDecoding(double ms);
void addUploading(double ms);
/// CLOCK_MONOTONIC in milliseconds.
double nowMs();
/// The launch's first steps, which the game binary timed before this code
/// was loaded: its own code running, the module asked for, the module loaded.
/// Without them the report starts at the moment this code was loaded.
void noteLaunch(double binaryStartMs, double moduleAskedMs, double moduleLoadedMs);
/// Prints the marks once, when asked for in the environment.
void report();

}  // namespace vex::startup
