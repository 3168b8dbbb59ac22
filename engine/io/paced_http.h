#pragma once
// Replies handed over at fixed moments of the game's clock, for runs on the
// virtual clock: a reply comes exactly `delayMs` of game time after its
// request, whenever the server really answered. Should the server be slower,
// the frame of that moment waits for it, up to the request's own timeout, so
// the same input and the same server give the same run. It sits on top of any
// transport (libcurl here, fetch in a browser) and asks nothing more of it than
// the Http interface. A browser cannot hold its frame for fetch, which answers
// only between frames: there a late reply comes at the first frame after it.
#include <memory>

#include "engine/io/http.h"

namespace vex {

class Clock;

/// Wraps `transport`. `clock` must outlive the result; replies are handed
/// over from poll() at the first frame whose time is at least the request's
/// time plus `delayMs`, in the order of those moments (requests of one moment
/// in the order made).
std::unique_ptr<Http> makeClockPacedHttp(std::unique_ptr<Http> transport, const Clock& clock,
                                         double delayMs);

}  // namespace vex
