#pragma once
// Fades and blocks a whole branch of the UI: the alpha multiplies every graphic below (and the groups
// further up, unless IgnoreParentGroups); a group that does not block raycasts lets pointers through
// everything below it, and one that is not interactable switches off the selectables below.

#include "engine/scene/component.h"

namespace vk::engine {

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float Alpha() const { return alpha_; }
  // Clamped to [0, 1].
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // The combined effect on an object of the enabled groups on it and above it.
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectOn(const class GameObject& object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace vk::engine
