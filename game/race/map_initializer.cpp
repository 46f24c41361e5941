/*
 * Sets up one race direction on a built map. Start picks the active and inactive TypeData from
 * Info::IsDownhill, poses the car for a climb, and has CreateCollider hang both boxes under the
 * active parent. It throws without that parent, while a null car or an inactive parent that is
 * already gone is skipped.
 */
#include "game/race/map_initializer.h"

#include <stdexcept>

#include "engine/core/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/game_object.h"
#include "game/car/car.h"
#include "game/config/scene.h"
#include "game/race/finish_point.h"
#include "game/race/info.h"
#include "game/race/library.h"

namespace vk::game {

engine::GameObject& MapInitializer::CreateCollider(const char* name, const ColliderPoint& point,
                                                   engine::GameObject& parent, bool trigger) {
  engine::GameObject& object = engine::GameObject::Create(name, &parent.transform());
  // The position is set in world space but the rotation locally, so the point's world angles hold
  // only while the parent itself is unturned.
  object.transform().SetPosition(point.position);
  object.transform().SetLocalRotation(engine::Quaternion::Euler(point.rotation));
  auto& box = object.AddComponent<engine::BoxCollider>(colliderSize);
  // The box begins at the point and reaches along the point's +x and +z.
  box.SetCenter({colliderSize.x * 0.5f, 0.0f, colliderSize.z * 0.5f});
  box.SetIsTrigger(trigger);
  return object;
}

void MapInitializer::Start() {
  const bool downhillActive = Info::IsDownhill();
  TypeData& active = downhillActive ? downhill : uphill;
  TypeData& inactive = downhillActive ? uphill : downhill;
  engine::GameObject* parent = active.parent.Get();
  if (parent == nullptr) throw std::logic_error("MapInitializer needs the active direction's parent object");

  if (!downhillActive && Library::car != nullptr) {
    const auto& p = active.start;
    Library::car->Set(p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z);
  }

  engine::GameObject& finish = CreateCollider("Finish", active.finish, *parent, true);
  finish.AddComponent<FinishPoint>();

  engine::GameObject& start = CreateCollider("Start", active.start, *parent, false);
  // The offset runs along the collider's own right axis, +2.5 for downhill and -2.5 for uphill, so
  // it has to come after CreateCollider has set the rotation.
  const float shift = downhillActive ? startShift : -startShift;
  start.transform().SetPosition(start.transform().Position() + start.transform().Right() * shift);

  if (engine::GameObject* other = inactive.parent.Get()) engine::Destroy(*other);
  Scene::IsLoading = false;
}

}  // namespace vk::game
