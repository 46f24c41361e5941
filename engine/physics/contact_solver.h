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

  // A row's sides that belong to fixed solver bodies (static scenery): their velocity terms, which stay
  // as they are through a solve.
  struct RowTerms {
    bool fixedA = false;
    bool fixedB = false;
    btScalar dotA = 0;
    btScalar dotB = 0;
  };

 protected:
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  btSingleConstraintRowSolver scalarGeneric_;
  btSingleConstraintRowSolver scalarLowerLimit_;
  std::vector<RowTerms> contactTerms_;   // by index in the contact pool, for the current solve
  std::vector<RowTerms> frictionTerms_;  // by index in the friction pool
};

}  // namespace vk::engine
