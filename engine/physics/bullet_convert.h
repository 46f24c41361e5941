#pragma once
// Internal to engine/physics: conversions between the engine's math types and Bullet's.

#include <btBulletDynamicsCommon.h>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace vk::engine::bullet {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace vk::engine::bullet
