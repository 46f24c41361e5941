#pragma once
// Keyframed UI motion: curves of values over time for properties of an element or of an element below
// it (found by a path of names, "" for the animated element itself). Keys are interpolated linearly;
// before the first key and after the last the end values hold.
//
// Properties: the anchored position (x, y), the local scale (x, y), the rotation about the view axis
// (degrees) and the alpha (of the element's canvas group, or of its graphic's colour without one).

#include <string>
#include <vector>

namespace vk::engine {

class GameObject;

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  // From (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return {{t0, v0}, {t1, v1}}; }

  // Keeps the keys sorted by time; a key at an existing time replaces it.
  void AddKey(float time, float value);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  float Evaluate(float time) const;
  float Length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

class AnimationClip {
 public:
  enum class Property { AnchoredPositionX, AnchoredPositionY, ScaleX, ScaleY, RotationZ, Alpha };
  enum class WrapMode { Once, Loop, PingPong, ClampForever };

  explicit AnimationClip(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  WrapMode GetWrapMode() const { return wrap_; }
  void SetWrapMode(WrapMode mode) { wrap_ = mode; }
  // Replaces any curve for the same path and property.
  void SetCurve(const std::string& path, Property property, AnimationCurve curve);
  // The time of the last key of all curves.
  float Length() const;

  // Sets every animated property below `root` to its value at `time` (already wrapped).
  void Sample(GameObject& root, float time) const;

 private:
  struct Binding {
    std::string path;
    Property property;
    AnimationCurve curve;
  };
  std::string name_;
  WrapMode wrap_ = WrapMode::Once;
  std::vector<Binding> bindings_;
};

}  // namespace vk::engine
