#pragma once
// Bullet's sequential impulse solver, as the world uses it: its per-step pools made large up front, and
// the iterations over contacts and friction run without a call through a function pointer per row.
// Internal to the physics world (Bullet types).
//
// Exactness: the rows are solved by a copy of Bullet's scalar reference row solver (the one its build
// for this platform uses), in Bullet's order, with its residual, so every impulse is the same to the
// last bit. Anything else (joints, random order, interleaved or rolling friction, another row solver)
// goes to Bullet's own iteration.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace vk::engine {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 public:
  ContactSolver();

  // One row as the iterations take it, set up once per solve: its bodies, the velocity terms of a side
  // that belongs to a fixed solver body (static scenery; they stay as they are through a solve), and the
  // factors Bullet's row solver recomputes every time from values that do not change within a solve.
  struct Row {
    btSolverConstraint* c = nullptr;
    btSolverBody* bodyA = nullptr;
    btSolverBody* bodyB = nullptr;
    const btSolverConstraint* contact = nullptr;  // a friction row's contact, whose impulse bounds it
    bool fixedA = false;
    bool fixedB = false;
    btScalar dotA = 0;
    btScalar dotB = 0;
    btVector3 linearA{0, 0, 0};  // the normals times the inverse masses
    btVector3 linearB{0, 0, 0};
    double inverseJacobian = 0;  // 1 / m_jacDiagABInv, as the residual takes it
  };

 protected:
  // A manifold without points only makes sure its bodies have solver bodies (the first thing Bullet's
  // conversion does, and all it does for such a manifold); the rest of the conversion is skipped.
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  btSingleConstraintRowSolver scalarGeneric_;
  btSingleConstraintRowSolver scalarLowerLimit_;
  std::vector<Row> contactRows_;   // in the order they are solved, for the current solve
  std::vector<Row> frictionRows_;
};

}  // namespace vk::engine
