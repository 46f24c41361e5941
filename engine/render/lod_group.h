#pragma once
// Levels of detail of one thing (a terrain tile with its plants): each level is a set of renderers shown
// while the main camera is nearer than the level's distance, the first level that fits wins; beyond the
// last level nothing is drawn. Distances are metres times DistanceScale, which quality levels lower to
// save frames; the scale also gives beyond-the-fog culling for free when the fog hides far tiles.

#include <vector>

#include "engine/core/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace vk::engine {

class LodGroup : public Behaviour<LodGroup> {
 public:
  struct Level {
    float distance = 0.0f;  // metres from the camera to the group's centre
    std::vector<Renderer*> renderers;  // on this object or its children
  };

  // Quality setting shared by every group: 1 as authored, lower shows coarser levels sooner.
  static float DistanceScale() { return distanceScale_; }
  static void SetDistanceScale(float scale) { distanceScale_ = scale > 0.05f ? scale : 0.05f; }

  void SetLevels(std::vector<Level> levels);
  // Where the group is measured from (world); by default its object's position.
  void SetCentre(Vector3 worldCentre) {
    centre_ = worldCentre;
    hasCentre_ = true;
  }
  // Index of the level shown, -1 for none.
  int CurrentLevel() const { return current_; }
  // Chooses the level for a camera at `eye` (also called every frame from the main camera).
  void Refresh(Vector3 eye);

  // Copies keep their levels only when the renderers are remapped by the caller.
  LodGroup() = default;
  LodGroup(const LodGroup& other) : Behaviour(other), centre_(other.centre_), hasCentre_(other.hasCentre_) {}

 protected:
  void LateUpdate() override;

 private:
  static inline float distanceScale_ = 1.0f;
  std::vector<Level> levels_;
  Vector3 centre_;
  bool hasCentre_ = false;
  int current_ = -2;  // nothing chosen yet
};

}  // namespace vk::engine
