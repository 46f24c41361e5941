/*
 * Shows one level's renderers at a time: each late update measures the main camera's distance to
 * the group and switches renderers only when the chosen level changes, so replacing the levels
 * also resets the remembered choice.
 */
#include "engine/render/lod_group.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

void LodGroup::SetLevels(std::vector<Level> levels) {
  levels_ = std::move(levels);
  // Refresh never computes -2, so its next call applies a choice even when that choice is -1,
  // nothing shown.
  current_ = -2;
  for (const Level& l : levels_) {
    for (Renderer* r : l.renderers) r->SetEnabled(false);
  }
}

void LodGroup::Refresh(Vector3 eye) {
  Vector3 centre = hasCentre_ ? centre_ : transform().Position();
  float d = Vector3::Distance(eye, centre);
  int level = -1;
  for (size_t i = 0; i < levels_.size(); ++i) {
    if (d < levels_[i].distance * distanceScale_) {
      level = static_cast<int>(i);
      break;
    }
  }
  if (level == current_) return;
  for (size_t i = 0; i < levels_.size(); ++i) {
    for (Renderer* r : levels_[i].renderers) r->SetEnabled(static_cast<int>(i) == level);
  }
  current_ = level;
}

void LodGroup::LateUpdate() {
  if (Camera* camera = Camera::Main()) Refresh(camera->transform().Position());
}

}  // namespace vk::engine
