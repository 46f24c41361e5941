/*
 * Stores keyframe curves bound to an element path and a property, and writes their values onto an
 * object tree. Sample resolves each path from the given root, evaluates the curve and sets the
 * property, keeping no playback state, so one clip can serve several players. Paths are looked up
 * again on every call, so renamed or replaced elements are picked up.
 */
#include "engine/ui/animation_clip.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace vk::engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k.time, k.value);
}

void AnimationCurve::AddKey(float time, float value) {
  // Keys stay sorted with unique times, which the binary search in Evaluate needs. Adding a key at
  // an existing time replaces its value.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == time) {
    it->value = value;
  } else {
    keys_.insert(it, {time, value});
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two checks above leave a time strictly between the first and last keys, so both neighbours
  // exist.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
  // Linear between neighbours: with keys (0, 10) and (2, 20), time 0.5 gives t = 0.25 and a value
  // of 12.5.
  return prev->value + (next->value - prev->value) * t;
}

void AnimationClip::SetCurve(const std::string& path, Property property, AnimationCurve curve) {
  for (auto& b : bindings_) {
    // One curve per path and property; setting it again replaces the old curve.
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  }
  bindings_.push_back({path, property, std::move(curve)});
}

// The longest curve sets the length. Evaluate holds the last value of shorter ones until then.
float AnimationClip::Length() const {
  float length = 0.0f;
  for (const auto& b : bindings_) length = std::max(length, b.curve.Length());
  return length;
}

void AnimationClip::Sample(GameObject& root, float time) const {
  for (const auto& b : bindings_) {
    GameObject* target = &root;
    // An empty path means the root itself, which Transform::Find would not return.
    if (!b.path.empty()) {
      Transform* t = root.transform().Find(b.path);
      if (t == nullptr) continue;  // a missing element is left alone, as a missing curve would be
      target = &t->gameObject();
    }
    float v = b.curve.Evaluate(time);
    Transform& tr = target->transform();
    switch (b.property) {
      case Property::AnchoredPositionX:
      case Property::AnchoredPositionY:
        if (RectTransform* rt = target->GetComponent<RectTransform>()) {
          // Read, change one axis and write back, so X and Y can be animated by separate curves.
          Vector2 p = rt->AnchoredPosition();
          (b.property == Property::AnchoredPositionX ? p.x : p.y) = v;
          rt->SetAnchoredPosition(p);
        }
        break;
      case Property::ScaleX:
      case Property::ScaleY: {
        Vector3 s = tr.LocalScale();
        (b.property == Property::ScaleX ? s.x : s.y) = v;
        tr.SetLocalScale(s);
        break;
      }
      case Property::RotationZ: {
        Vector3 e = tr.LocalEulerAngles();
        tr.SetLocalEulerAngles({e.x, e.y, v});
        break;
      }
      case Property::Alpha:
        // A CanvasGroup takes precedence over a Graphic on the same object; with neither, the
        // curve has no effect.
        if (CanvasGroup* g = target->GetComponent<CanvasGroup>()) {
          g->SetAlpha(v);
        } else if (Graphic* graphic = target->GetComponent<Graphic>()) {
          graphic->SetColor(graphic->GetColor().WithAlpha(v));
        }
        break;
    }
  }
}

}  // namespace vk::engine
