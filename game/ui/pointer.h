#pragma once
// Screen positions in the forms the UI uses, and one tracked press for direct manipulation outside the
// widgets (the garage's car viewer turns the car when the player drags over it).
//
// Pointer::AAA wraps a position in screen pixels (origin bottom left) with its conversions for a screen
// of w x h pixels:
//   Raw            (x, y)
//   RawCanvas      (x / w * 1920, y / h * 1080)
//   Canvas         ((x / w - 0.5) * 1920, (y / h - 0.5) * 1080), from the screen centre
//   ViewportPoint  (x / w, y / h)
//   Scaled         (x / w * aspectRatio * screenSize, y / h * screenSize): a drag of the same physical
//                  length gives the same value on every screen (screenSize: the diagonal in inches)

#include <cstdint>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/physics/raycast_hit.h"

namespace vk::engine {
class GameObject;
}

namespace vk::game {

class PointersController;

class Pointer {
 public:
  static constexpr float canvasX = 1920.0f;
  static constexpr float canvasY = 1080.0f;

  struct AAA {
    engine::Vector2 position;
    AAA() = default;
    explicit AAA(engine::Vector2 p) : position(p) {}
    engine::Vector2 Raw() const { return position; }
    engine::Vector2 RawCanvas() const;
    engine::Vector2 Canvas() const;
    engine::Vector2 ViewportPoint() const;
    engine::Vector2 Scaled() const;
    bool LeftHalf() const;
    bool RightHalf() const { return !LeftHalf(); }
  };

  struct Hit {
    bool hit = false;
    engine::RaycastHit info;
  };

  virtual ~Pointer() = default;

  PointersController& Controller() const { return *controller; }
  AAA Start() const { return AAA(start); }
  bool Active() const { return active; }
  void SetActive(bool on) { active = on; }

  // Slot order: position, movement since the previous frame, went down, went up, held.
  virtual AAA Position() const = 0;
  virtual AAA Delta() const = 0;
  virtual bool IsDown() const = 0;
  virtual bool IsUp() const = 0;
  virtual bool IsPressed() const = 0;

  AAA Difference() const { return AAA(Position().position - start); }
  // Moved less than 0.15 (scaled) from where it began.
  bool IsStatic() const { return Difference().Scaled().Magnitude() < 0.15f; }
  // No UI element under the pointer (or no UI event system at all).
  bool IsNotOverUI() const;
  // A ray from the main camera through the pointer, unlimited, against the layer mask.
  Hit GetHit(int32_t layerMask) const;
  Hit GetHit() const;
  engine::Vector3 ToWorldPosition() const;
  engine::GameObject* GetPointedObject() const;

 protected:
  Pointer(PointersController& owner, engine::Vector2 startPosition) : controller(&owner), start(startPosition) {}

  PointersController* controller;
  engine::Vector2 start;
  bool active = false;
};

class MousePointer : public Pointer {
 public:
  MousePointer(PointersController& owner, engine::Vector2 at) : Pointer(owner, at), position(at), oldPosition(at) {}

  AAA Position() const override { return AAA(position); }
  AAA Delta() const override { return AAA(position - oldPosition); }
  bool IsDown() const override;
  bool IsUp() const override;
  bool IsPressed() const override;

  engine::Vector2 position;
  engine::Vector2 oldPosition;
};

}  // namespace vk::game
