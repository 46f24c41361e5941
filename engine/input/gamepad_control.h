#pragma once
// The sticks, triggers and buttons of a game controller in the standard layout (the platform maps each
// known controller onto it). Names are the ones the player writes in the input mapping file.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vk::engine {

// Sticks run from -1 to +1 (Y positive downward, as the platform reports it); triggers from 0 to 1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class GamepadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
  Count
};

std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

}  // namespace vk::engine
