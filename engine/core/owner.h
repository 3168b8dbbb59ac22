#pragma once
// Calls bound to an owner. A deferred call (a timer, a handler a module keeps)
// that belongs to an object holds it weakly and is skipped once the owner has
// gone: destroyed, or, for an owner that can be removed (a display object),
// removed.
#include <memory>
#include <utility>

namespace vex {

/// The owner while it still counts as alive, else nullptr.
template <class T>
std::shared_ptr<T> liveOwner(const std::weak_ptr<T>& weak) {
  std::shared_ptr<T> owner = weak.lock();
  if constexpr (requires { owner->isRemoved(); }) {
    if (owner && owner->isRemoved()) return nullptr;
  }
  return owner;
}

/// A callable that calls `fn(owner, args...)` while the owner is alive and
/// does nothing afterwards. It does not keep the owner alive.
template <class T, class F>
auto boundTo(const std::shared_ptr<T>& owner, F fn) {
  return [weak = std::weak_ptr<T>(owner), fn = std::move(fn)](auto&&... args) {
    if (std::shared_ptr<T> o = liveOwner(weak)) fn(o, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace vex
