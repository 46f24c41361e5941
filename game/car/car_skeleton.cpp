/*
 * Assembles a car's object tree in code and collects pointers to its pieces for whoever starts the
 * car. The root carries the rigid body, the body box and the Car component. Each wheel is a child
 * with its own sphere collider, a mount holding the model, and an effects node beside the mount.
 * The result holds plain pointers into the scene, so it is usable only while those objects live.
 */
#include "game/car/car_skeleton.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/game_object.h"
#include "game/car/wheel.h"
#include "game/config/layer.h"

namespace vk::game {

using engine::GameObject;
using engine::Vector3;

CarSkeleton CarSkeleton::Build(const CarInfo& info, Vector3 position, engine::Quaternion rotation) {
  CarSkeleton s;
  GameObject& root = GameObject::Create("Car");
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  s.object = &root;

  auto& body = root.AddComponent<engine::RigidBody>(mass);
  body.SetConstraints(engine::RigidBody::FreezeAll);  // released by StartCar
  body.SetCenterOfMass(Vector3::Zero());
  auto& box = root.AddComponent<engine::BoxCollider>(Vector3(bodyWidth, bodyHeight, bodyLength));
  // The box is placed by its centre: 0.35 + 0.375 = 0.725, so it spans 0.35 m to 1.1 m above the
  // ground.
  box.SetCenter({0.0f, bodyBottom + bodyHeight * 0.5f, 0.0f});

  // A wheel centre sits one radius above the frame's origin, so the sphere's lowest point is at
  // height 0.
  float radius = info.wheel.size;
  float axle = info.wheelbase * 0.5f;
  const Vector3 places[4] = {{-wheelTrack, radius, axle}, {wheelTrack, radius, axle},
                             {-wheelTrack, radius, -axle}, {wheelTrack, radius, -axle}};
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    GameObject& wheelObject = GameObject::Create(names[i], &root.transform());
    wheelObject.transform().SetLocalPosition(places[i]);
    wheelObject.AddComponent<engine::SphereCollider>(radius);
    GameObject& mount = GameObject::Create("Mount", &wheelObject.transform());
    GameObject& model = GameObject::Create("Model", &mount.transform());
    GameObject& effects = GameObject::Create("Effects", &wheelObject.transform());
    auto& wheel = wheelObject.AddComponent<Wheel>();
    wheel.modelContainer = &mount.transform();
    wheel.model = &model.transform();
    wheel.effectsContainer = &effects.transform();
    wheel.radius = radius;
    s.parts.wheels[static_cast<size_t>(i)] = &wheel;
  }
  GameObject& camera = GameObject::Create("CameraPoint", &root.transform());
  // Scaled by each car's (2 x camera distance multiplier - 1) at assembly: 2.2 m up and 6 m behind for
  // a mid-sized car (multiplier 1.6).
  camera.transform().SetLocalPosition({0.0f, 1.0f, -2.73f});
  // Runs after the wheels and the camera point exist, because a child created later would not be
  // reached.
  root.SetLayerRecursively(Layer::Index::car);

  s.car = &root.AddComponent<Car>();
  s.parts.frame = &root.transform();
  s.parts.rigidBody = &body;
  s.parts.bodyCollider = &box;
  s.parts.cameraPoint = root.transform().Find("CameraPoint");
  s.parts.wheelTrack = wheelTrack;
  s.parts.pivot = 0.0f;
  return s;
}

}  // namespace vk::game
