/*
 * Enabled lights add themselves to a shared list and leave it when disabled.
 */
#include "engine/render/light.h"

#include <algorithm>

namespace vk::engine {

void Light::OnEnable() { all_.push_back(this); }

void Light::OnDisable() { all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()); }

}  // namespace vk::engine
