#pragma once
// Running independent pieces of start-up work (decoding pictures) on several
// cores at once. The pieces must touch nothing shared; the caller gathers
// their results once all are done.
#include <cstddef>
#include <functional>

namespace vex {

/// Calls `job(i)` for every i below `count`, spread over a few threads (this
/// one among them), and returns when all calls have.
void forEachInParallel(size_t count, const std::function<void(size_t)>& job);

}  // namespace vex
