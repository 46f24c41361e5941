/*
 * Combines the enabled groups from an object upwards, multiplying the alphas and joining the two
 * flags with a logical and.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/math_utils.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
  Effect effect;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
    CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (group == nullptr || !group->Enabled()) continue;
    effect.alpha *= group->alpha_;
    effect.interactable = effect.interactable && group->interactable_;
    effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts_;
    // Read after this group's own values went in: 0.5 inside 0.5 gives 0.25, but 0.5 when the
    // inner one stops here.
    if (group->ignoreParentGroups_) break;
  }
  return effect;
}

}  // namespace vk::engine
