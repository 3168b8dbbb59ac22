/*
 * Converts buttons and axes to their script names and back by walking two fixed tables. Both
 * directions read the same rows, so the name written for a listed value reads back as that value.
 */
#include "engine/input/buttons.h"

#include <array>
#include <utility>

namespace vex {
namespace {

// Each Button value has one row here. The size is written by hand: one larger than the rows given
// would leave a null name at the end, which valueIn would then compare with text.
constexpr std::array<std::pair<Button, const char*>, 24> kButtons{{
    {Button::Up, "up"},
    {Button::Down, "down"},
    {Button::Left, "left"},
    {Button::Right, "right"},
    {Button::W, "w"},
    {Button::A, "a"},
    {Button::S, "s"},
    {Button::D, "d"},
    {Button::Space, "space"},
    {Button::Enter, "enter"},
    {Button::Escape, "escape"},
    {Button::PadA, "pad-a"},
    {Button::PadB, "pad-b"},
    {Button::PadX, "pad-x"},
    {Button::PadY, "pad-y"},
    {Button::PadBack, "pad-back"},
    {Button::PadStart, "pad-start"},
    {Button::PadLeftShoulder, "pad-left-shoulder"},
    {Button::PadRightShoulder, "pad-right-shoulder"},
    {Button::PadUp, "pad-up"},
    {Button::PadDown, "pad-down"},
    {Button::PadLeft, "pad-left"},
    {Button::PadRight, "pad-right"},
    {Button::Quit, "ctrl-q"},
}};

constexpr std::array<std::pair<Axis, const char*>, 6> kAxes{{
    {Axis::LeftX, "left-x"},
    {Axis::LeftY, "left-y"},
    {Axis::RightX, "right-x"},
    {Axis::RightY, "right-y"},
    {Axis::LeftTrigger, "left-trigger"},
    {Axis::RightTrigger, "right-trigger"},
}};

// A value without a row gives "?" rather than null, so callers can append the result to a string
// directly.
template <typename T, size_t N>
const char* nameIn(const std::array<std::pair<T, const char*>, N>& table, T value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return "?";
}

// The match is exact and case-sensitive: "Up" finds nothing, and neither does the "?" that nameIn
// falls back to.
template <typename T, size_t N>
std::optional<T> valueIn(const std::array<std::pair<T, const char*>, N>& table,
                         std::string_view name) {
  for (const auto& [v, n] : table)
    if (name == n) return v;
  return std::nullopt;
}

}  // namespace

const char* buttonName(Button b) { return nameIn(kButtons, b); }
const char* axisName(Axis a) { return nameIn(kAxes, a); }
std::optional<Button> buttonFromName(std::string_view name) { return valueIn(kButtons, name); }
std::optional<Axis> axisFromName(std::string_view name) { return valueIn(kAxes, name); }

}  // namespace vex
