#pragma once
// Ids handed out by the engine's schedulers (timers, tweens). Each kind of id
// is its own type, so a tween id never reaches the timers by mistake. An empty
// id (the default) stands for "nothing pending".
#include <compare>
#include <cstdint>

namespace vex {

template <class Tag>
class Handle {
 public:
  constexpr Handle() = default;
  /// Only the scheduler that owns the ids makes non-empty ones.
  constexpr explicit Handle(std::uint64_t value) : value_(value) {}

  /// True while the id names something (it may have finished since).
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr std::uint64_t value() const { return value_; }
  /// Forgets what the id named, without cancelling anything.
  constexpr void clear() { value_ = 0; }

  friend constexpr auto operator<=>(Handle, Handle) = default;

 private:
  std::uint64_t value_ = 0;
};

}  // namespace vex
