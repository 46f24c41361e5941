#include "engine/physics/contact_solver.h"

#include <LinearMath/btMinMax.h>

namespace vk::engine {

namespace {

// Bullet's scalar reference rows, expression for expression (the residual is taken in double there).
inline btScalar SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c, bool upperLimit) {
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const btScalar deltaVel1Dotn = c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
                                 c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
  const btScalar deltaVel2Dotn = c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
                                 c.m_relpos2CrossNormal.dot(bodyB.internalGetDeltaAngularVelocity());
  deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
  deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
  const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
  if (sum < c.m_lowerLimit) {
    deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (upperLimit && sum > c.m_upperLimit) {
    deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  bodyA.internalApplyImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(), c.m_angularComponentA, deltaImpulse);
  bodyB.internalApplyImpulse(c.m_contactNormal2 * bodyB.internalGetInvMass(), c.m_angularComponentB, deltaImpulse);
  return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

}  // namespace

ContactSolver::ContactSolver()
    : scalarGeneric_(getScalarConstraintRowSolverGeneric()), scalarLowerLimit_(getScalarConstraintRowSolverLowerLimit()) {
  // The pools only ever grow; a step with more contacts than any before would otherwise allocate in
  // the middle of a drive. Capacity only: nothing the solver computes changes.
  m_tmpSolverBodyPool.reserve(64);
  m_tmpSolverContactConstraintPool.reserve(512);
  m_tmpSolverNonContactConstraintPool.reserve(64);
  m_tmpSolverContactFrictionConstraintPool.reserve(1024);
  m_tmpSolverContactRollingFrictionConstraintPool.reserve(512);
  m_orderTmpConstraintPool.reserve(512);
  m_orderNonContactConstraintPool.reserve(64);
  m_orderFrictionConstraintPool.reserve(1024);
  m_tmpConstraintSizesPool.reserve(64);
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  bool plain = numConstraints == 0 && m_tmpSolverNonContactConstraintPool.size() == 0 &&
               m_tmpSolverContactRollingFrictionConstraintPool.size() == 0 &&
               (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) == 0 &&
               m_resolveSingleConstraintRowGeneric == scalarGeneric_ &&
               m_resolveSingleConstraintRowLowerLimit == scalarLowerLimit_;
  if (!plain) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                      constraints, numConstraints, info, debugDrawer);
  }
  btScalar leastSquaresResidual = 0.f;
  if (iteration >= info.m_numIterations) return leastSquaresResidual;
  // Contacts first, then friction bounded by each contact's impulse, as Bullet orders them.
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int j = 0; j < contacts; ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    btScalar residual = SolveRow(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c, false);
    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
  }
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  for (int j = 0; j < frictions; ++j) {
    btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    btScalar totalImpulse = m_tmpSolverContactConstraintPool[f.m_frictionIndex].m_appliedImpulse;
    if (totalImpulse > btScalar(0)) {
      f.m_lowerLimit = -(f.m_friction * totalImpulse);
      f.m_upperLimit = f.m_friction * totalImpulse;
      btScalar residual = SolveRow(m_tmpSolverBodyPool[f.m_solverBodyIdA], m_tmpSolverBodyPool[f.m_solverBodyIdB], f, true);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  return leastSquaresResidual;
}

}  // namespace vk::engine
