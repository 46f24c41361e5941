/*
 * Deletes Bullet objects where their full types are visible, since deleting through a forward
 * declaration alone could skip the destructor.
 */
#include "engine/physics/bullet_deleter.h"

#include <btBulletDynamicsCommon.h>

namespace vk::engine {

void BulletDeleter::operator()(btCollisionShape* shape) const { delete shape; }
void BulletDeleter::operator()(btCollisionObject* object) const { delete object; }
void BulletDeleter::operator()(btCompoundShape* shape) const { delete shape; }
void BulletDeleter::operator()(btRigidBody* body) const { delete body; }

}  // namespace vk::engine
