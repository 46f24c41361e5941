/*
 * Translates controller axes and buttons to and from the names used in the mapping file. Two
 * tables indexed by enum value serve both directions: naming indexes straight in, while lookup
 * scans for an exact, case-sensitive match and turns the index back into the enum. Static
 * assertions tie the enums to SDL's numbering.
 */
#include "engine/input/gamepad_control.h"

#include <SDL2/SDL_gamecontroller.h>

#include <array>

namespace vk::engine {
namespace {

// Same order as the platform's enumerations, so an index converts directly.
constexpr std::array<std::string_view, static_cast<size_t>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kButtonNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight", "Misc1", "Paddle1", "Paddle2", "Paddle3", "Paddle4",
    "Touchpad"};

// SDL's axis and button numbers are used directly as indexes elsewhere, so the counts and these
// landmark entries must agree; a mismatch stops the build.
static_assert(static_cast<int>(GamepadAxis::Count) == SDL_CONTROLLER_AXIS_MAX);
static_assert(static_cast<int>(GamepadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(static_cast<int>(GamepadButton::Count) == SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(GamepadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(GamepadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);

template <class Enum, size_t N>
std::optional<Enum> FindName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view GamepadAxisName(GamepadAxis axis) {
  size_t i = static_cast<size_t>(axis);
  // Count and values above it lie outside the table and read "None", which the reverse lookup does
  // not accept.
  return i < kAxisNames.size() ? kAxisNames[i] : "None";
}

std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
  return FindName<GamepadAxis>(kAxisNames, name);
}

std::string_view GamepadButtonName(GamepadButton button) {
  size_t i = static_cast<size_t>(button);
  return i < kButtonNames.size() ? kButtonNames[i] : "None";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  return FindName<GamepadButton>(kButtonNames, name);
}

}  // namespace vk::engine
