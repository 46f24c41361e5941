#pragma once
// Frees Bullet objects held by physics components, so their headers stay out of the public ones.

#include <memory>

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace vk::engine {

struct BulletDeleter {
  void operator()(btCollisionShape* shape) const;
  void operator()(btCollisionObject* object) const;
  void operator()(btCompoundShape* shape) const;
  void operator()(btRigidBody* body) const;
};

template <class T>
using BulletPtr = std::unique_ptr<T, BulletDeleter>;

}  // namespace vk::engine
