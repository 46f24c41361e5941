/*
 * Gives a skin's lower-case name and passes a car's saved colours on to its paintwork.
 */
#include "game/garage/skin.h"

#include <algorithm>
#include <cctype>

namespace vk::game {

std::string Skin::Name() const {
  std::string lower = name;
  // The unsigned char matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

void Skin::Paint(const std::string& carId) { paintwork.Set(Progress::GetCarSave(carId).colors); }

}  // namespace vk::game
