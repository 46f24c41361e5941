// The car's save state: the developer's keys save and restore a running race with it.
// Order: the driving data as one quoted reflection text; the rigid body's position (3 floats) and
// rotation (x, y, z, w); the pivot's data as one quoted reflection text; the steering filter's state.

#include "engine/physics/rigid_body.h"
#include "engine/scene/transform.h"
#include "game/car/car_physics.h"
#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"
#include "game/persistence/txt_utils.h"

namespace vk::game {
namespace {

// The pivot's vectors as plain numbers for the reflection text.
struct PivotDataText {
  float lastDifferenceX = 0, lastDifferenceY = 0, lastDifferenceZ = 0;
  float valueX = 0, valueY = 0;
  float lastXX = 0, lastXY = 0, lastXZ = 0;
  float lastZX = 0, lastZY = 0, lastZZ = 0;

  VK_TXT_FIELDS(PivotDataText, lastDifferenceX, lastDifferenceY, lastDifferenceZ, valueX, valueY, lastXX, lastXY, lastXZ,
                lastZX, lastZY, lastZZ)
};

PivotDataText ToText(const CarPhysics::Pivot::Data& d) {
  return {d.lastDifference.x, d.lastDifference.y, d.lastDifference.z, d.value.x, d.value.y, d.lastX.x,
          d.lastX.y,          d.lastX.z,          d.lastZ.x,          d.lastZ.y, d.lastZ.z};
}

CarPhysics::Pivot::Data FromText(const PivotDataText& t) {
  CarPhysics::Pivot::Data d;
  d.lastDifference = {t.lastDifferenceX, t.lastDifferenceY, t.lastDifferenceZ};
  d.value = {t.valueX, t.valueY};
  d.lastX = {t.lastXX, t.lastXY, t.lastXZ};
  d.lastZ = {t.lastZX, t.lastZY, t.lastZZ};
  return d;
}

}  // namespace

void CarPhysics::ToText(DataWriter& writer) const {
  writer.SerializeToTxt(data);
  writer.Write(rigidBody->Position());
  writer.Write(rigidBody->Rotation());
  writer.SerializeToTxt(vk::game::ToText(pivot.data));
  if (control) control->ToText(writer);
}

void CarPhysics::LoadFromText(Parser& parser) {
  // Everything is read before anything changes, so a damaged text leaves the car as it was.
  Data loaded = parser.DeserializeTxt<Data>();
  engine::Vector3 position = parser.Vector3();
  engine::Quaternion rotation = parser.Quaternion().Normalized();
  Pivot::Data pivotData = FromText(parser.DeserializeTxt<PivotDataText>());
  if (control) control->LoadFromText(parser);
  data = loaded;
  pivot.data = pivotData;
  frame->SetPosition(position);
  frame->SetRotation(rotation);
  rigidBody->SetPosition(position);
  rigidBody->SetRotation(rotation);
}

}  // namespace vk::game
