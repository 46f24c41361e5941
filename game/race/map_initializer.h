#pragma once
// Places the start and the finish of the chosen direction when its map scene comes alive: moves the car
// to the Hillclimb start (the Downhill start is where the race scene put it, the world origin), makes the
// "Finish" trigger with its FinishPoint and the solid "Start" collider, destroys the other direction's
// objects and clears Scene::IsLoading. Runs once, at the scene's first frame.

#include "engine/core/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {
class GameObject;
}

namespace vk::game {

class MapInitializer : public engine::Behaviour<MapInitializer> {
 public:
  struct ColliderPoint {
    engine::Vector3 position;  // world coordinates
    engine::Vector3 rotation;  // Euler degrees
  };

  struct TypeData {
    ColliderPoint finish;
    ColliderPoint start;
    engine::WeakHandle<engine::GameObject> parent;  // everything of this direction in the map scene
  };

  static constexpr float startShift = 2.5f;

  TypeData downhill;
  TypeData uphill;
  engine::Vector3 colliderSize = engine::Vector3(0.1f, 4.0f, 2.0f);

 protected:
  void Start() override;

 private:
  engine::GameObject& CreateCollider(const char* name, const ColliderPoint& point, engine::GameObject& parent,
                                     bool trigger);
};

}  // namespace vk::game
