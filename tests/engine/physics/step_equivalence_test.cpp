// The world's own collision algorithms for spheres, boxes and compounds on meshes, its own edge correction,
// its meshes' remembered boxes and its own contact solver must change nothing: two Bullet worlds, one
// as Bullet comes and one with ours, drop the same bodies onto the same bumpy mesh, and every step's
// poses and velocities must agree to the last bit.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/box_mesh_algorithm.h"
#include "engine/physics/compound_mesh_algorithm.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/grid_triangle_mesh_shape.h"
#include "engine/physics/internal_edge_contacts.h"
#include "engine/physics/scaled_mesh_shape.h"
#include "engine/physics/sphere_mesh_algorithm.h"

namespace vk::engine {
namespace {

bool SmoothEdges(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0,
                 const btCollisionObjectWrapper* w1, int part1, int index1) {
  btAdjustInternalEdgeContacts(point, w0, w1, part0, index0);
  btAdjustInternalEdgeContacts(point, w1, w0, part1, index1);
  return false;
}

// A bumpy square of ground: folds, a ridge and a pit, so spheres meet faces, edges and corners.
struct Ground {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<GridTriangleMeshShape> shape;
  btTriangleInfoMap edges;

  Ground() {
    constexpr int n = 24;
    constexpr float cell = 1.5f;
    for (int z = 0; z <= n; ++z) {
      for (int x = 0; x <= n; ++x) {
        float fx = (x - n / 2) * cell, fz = (z - n / 2) * cell;
        float y = 0.4f * std::sin(fx * 0.9f) * std::cos(fz * 0.7f) + (x == n / 2 ? 0.3f : 0.0f) - (z == 5 ? 0.25f : 0.0f);
        vertices.insert(vertices.end(), {fx, y, fz});
      }
    }
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    }
    array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                         3 * static_cast<int>(sizeof(int)),
                                                         static_cast<int>(vertices.size() / 3), vertices.data(),
                                                         3 * static_cast<int>(sizeof(float)));
    shape = std::make_unique<GridTriangleMeshShape>(array.get());
    btGenerateInternalEdgeInfo(shape.get(), &edges);
  }
};

// One world and what it simulates: the mesh (scaled, twice), a car-like compound of a box and four spheres,
// a lone sphere and a body of one box thrown spinning, so that it lands on its edges and corners (a
// compound's part meets the mesh box first, as the car's body does).
class World {
 public:
  World(Ground& ground, btVector3 meshScale, bool ours, bool withCrate) : ours_(ours) {
    dispatcher_ = std::make_unique<btCollisionDispatcher>(&configuration_);
    if (ours) {
      dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &sphereMesh_);
      dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxMesh_);
      dispatcher_->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &compoundMesh_);
      dispatcher_->registerCollisionCreateFunc(SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &meshCompound_);
      solver_ = std::make_unique<ContactSolver>();
    } else {
      solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    }
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), &broadphase_, solver_.get(), &configuration_);
    world_->setGravity(btVector3(0, -9.81f, 0));

    if (ours) {
      mesh_ = std::make_unique<ScaledMeshShape>(ground.shape.get(), meshScale);
    } else {
      mesh_ = std::make_unique<btScaledBvhTriangleMeshShape>(ground.shape.get(), meshScale);
    }
    meshObject_.setCollisionShape(mesh_.get());
    meshObject_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    world_->addCollisionObject(&meshObject_, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // The same ground again a little lower and turned, so bodies meet two meshes in one step.
    btTransform under(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.7f, -0.12f, 0.4f));
    secondMeshObject_.setWorldTransform(under);
    secondMeshObject_.setCollisionShape(mesh_.get());
    secondMeshObject_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    world_->addCollisionObject(&secondMeshObject_, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    box_ = std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.0f));
    wheel_ = std::make_unique<btSphereShape>(0.35f);
    compound_ = std::make_unique<btCompoundShape>();
    btTransform t = btTransform::getIdentity();
    t.setOrigin(btVector3(0, 0.4f, 0));
    compound_->addChildShape(t, box_.get());
    for (float x : {-0.8f, 0.8f}) {
      for (float z : {-1.4f, 1.4f}) {
        t.setOrigin(btVector3(x, 0.0f, z));
        compound_->addChildShape(t, wheel_.get());
      }
    }
    car_ = MakeBody(compound_.get(), 1200.0f, btVector3(0.3f, 1.2f, -2.0f), btVector3(1.5f, 0.0f, 6.0f), btVector3(0.2f, 0.6f, 0.1f));
    ball_ = MakeBody(wheel_.get(), 20.0f, btVector3(-4.0f, 1.0f, 3.0f), btVector3(-2.0f, 0.0f, -3.0f), btVector3(0, 0, 0));
    crateShape_ = std::make_unique<btCompoundShape>();
    crateShape_->addChildShape(btTransform::getIdentity(), box_.get());
    if (withCrate) {
      crate_ = MakeBody(crateShape_.get(), 300.0f, btVector3(4.0f, 2.0f, -4.0f), btVector3(-1.0f, 0.0f, 2.5f), btVector3(2.0f, 1.0f, 3.0f));
    }
  }

  ~World() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
    world_->removeCollisionObject(&secondMeshObject_);
    world_->removeCollisionObject(&meshObject_);
  }

  // Each world's own edge correction: Bullet's, or ours that skips the triangles it cannot change.
  void Step() {
    gContactAddedCallback = ours_ ? AdjustInternalEdgeContacts : SmoothEdges;
    compoundMesh_.scratch.Forget();  // as the physics world does before each step
    meshCompound_.scratch.Forget();
    world_->stepSimulation(0.02f, 0, 0.02f);
  }

  // Every float of the bodies' poses and velocities, as bytes.
  std::string State() const {
    std::string bytes;
    for (const auto& body : bodies_) {
      const btTransform& pose = body->getWorldTransform();
      for (int r = 0; r < 3; ++r) Append(bytes, pose.getBasis()[r]);
      Append(bytes, pose.getOrigin());
      Append(bytes, body->getLinearVelocity());
      Append(bytes, body->getAngularVelocity());
    }
    return bytes;
  }

  int Contacts() const {
    int count = 0;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) count += dispatcher_->getManifoldByIndexInternal(i)->getNumContacts();
    return count;
  }

 private:
  static void Append(std::string& bytes, const btVector3& v) {
    float f[3] = {v.getX(), v.getY(), v.getZ()};
    bytes.append(reinterpret_cast<const char*>(f), sizeof f);
  }

  btRigidBody* MakeBody(btCollisionShape* shape, float mass, btVector3 position, btVector3 velocity, btVector3 spin) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    btTransform pose = btTransform::getIdentity();
    pose.setOrigin(position);
    body->setWorldTransform(pose);
    body->setLinearVelocity(velocity);
    body->setAngularVelocity(spin);
    body->setActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(body.get());
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  bool ours_;
  btDefaultCollisionConfiguration configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  SphereMeshAlgorithm::CreateFunc sphereMesh_;
  BoxMeshAlgorithm::CreateFunc boxMesh_;
  CompoundMeshAlgorithm::CreateFunc compoundMesh_;
  CompoundMeshAlgorithm::SwappedCreateFunc meshCompound_;
  std::unique_ptr<btScaledBvhTriangleMeshShape> mesh_;
  btCollisionObject meshObject_;
  btCollisionObject secondMeshObject_;
  std::unique_ptr<btBoxShape> box_;
  std::unique_ptr<btSphereShape> wheel_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCompoundShape> crateShape_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* car_ = nullptr;
  btRigidBody* ball_ = nullptr;
  btRigidBody* crate_ = nullptr;
};

TEST(StepEquivalenceTest, SpheresAndBoxesOnAMeshAndTheirSolverMatchBulletsOwnPathBitForBit) {
  gContactAddedCallback = SmoothEdges;
  Ground ground;
  // Without the box body the car is the only compound: its parts carry over from mesh to mesh.
  for (auto [scale, withCrate] : {std::pair{btVector3(1, 1, 1), true}, std::pair{btVector3(1.5f, 0.8f, 1.2f), true},
                                  std::pair{btVector3(1, 1, 1), false}}) {
    SCOPED_TRACE("mesh scale " + std::to_string(scale.getX()) + ", " + std::to_string(scale.getY()) + ", " +
                 std::to_string(scale.getZ()) + (withCrate ? ", with the box body" : ""));
    World bullets(ground, scale, false, withCrate);
    World ours(ground, scale, true, withCrate);
    int touchingSteps = 0;
    for (int step = 0; step < 400; ++step) {
      bullets.Step();
      ours.Step();
      ASSERT_EQ(bullets.Contacts(), ours.Contacts()) << "step " << step;
      ASSERT_TRUE(bullets.State() == ours.State()) << "step " << step;
      if (ours.Contacts() > 0) ++touchingSteps;
    }
    // The drop lands and rolls: most steps are spent in contact with the mesh.
    EXPECT_GT(touchingSteps, 300);
  }
  gContactAddedCallback = nullptr;
}

}  // namespace
}  // namespace vk::engine
