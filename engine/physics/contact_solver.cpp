#include "engine/physics/contact_solver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btMinMax.h>

namespace vk::engine {

namespace {

// Bullet's scalar reference row, expression for expression (its residual is taken in double). A side
// whose solver body is fixed never changes its velocity terms during a solve, so its dot products are
// taken once (the same inputs give the same bits) and its impulse is skipped (Bullet skips it too).
inline btScalar SolveRow(ContactSolver::Row& row, bool upperLimit) {
  btSolverConstraint& c = *row.c;
  btSolverBody& bodyA = *row.bodyA;
  btSolverBody& bodyB = *row.bodyB;
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const btScalar deltaVel1Dotn = row.fixedA ? row.dotA
                                            : c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
                                                  c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
  const btScalar deltaVel2Dotn = row.fixedB ? row.dotB
                                            : c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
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
  // btSolverBody::internalApplyImpulse of a moving side.
  if (!row.fixedA) {
    bodyA.internalGetDeltaLinearVelocity() += row.linearA * deltaImpulse * bodyA.m_linearFactor;
    bodyA.internalGetDeltaAngularVelocity() += c.m_angularComponentA * (deltaImpulse * bodyA.m_angularFactor);
  }
  if (!row.fixedB) {
    bodyB.internalGetDeltaLinearVelocity() += row.linearB * deltaImpulse * bodyB.m_linearFactor;
    bodyB.internalGetDeltaAngularVelocity() += c.m_angularComponentB * (deltaImpulse * bodyB.m_angularFactor);
  }
  return static_cast<btScalar>(deltaImpulse * row.inverseJacobian);
}

// A row's bodies and the terms that stay fixed through a solve, taken as the row solver takes them.
ContactSolver::Row RowOf(btSolverConstraint& c, btSolverBody& bodyA, btSolverBody& bodyB) {
  ContactSolver::Row r;
  r.c = &c;
  r.bodyA = &bodyA;
  r.bodyB = &bodyB;
  r.fixedA = bodyA.m_originalBody == nullptr;
  r.fixedB = bodyB.m_originalBody == nullptr;
  if (r.fixedA) {
    r.dotA = c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
             c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
  } else {
    r.linearA = c.m_contactNormal1 * bodyA.internalGetInvMass();
  }
  if (r.fixedB) {
    r.dotB = c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
             c.m_relpos2CrossNormal.dot(bodyB.internalGetDeltaAngularVelocity());
  } else {
    r.linearB = c.m_contactNormal2 * bodyB.internalGetInvMass();
  }
  r.inverseJacobian = 1. / c.m_jacDiagABInv;
  return r;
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
  contactRows_.reserve(512);
  frictionRows_.reserve(1024);
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) {
  for (int i = 0; i < numManifolds; ++i) {
    btPersistentManifold* manifold = manifolds[i];
    if (manifold->getNumContacts() > 0) {
      convertContact(manifold, info);
      continue;
    }
    // The solver bodies come into being in the same order as Bullet's conversion makes them.
    getOrInitSolverBody(*const_cast<btCollisionObject*>(manifold->getBody0()), info.m_timeStep);
    getOrInitSolverBody(*const_cast<btCollisionObject*>(manifold->getBody1()), info.m_timeStep);
  }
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
  const int contacts = m_tmpSolverContactConstraintPool.size();
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  if (iteration == 0) {
    // The pools are set up anew for every solve (and their order stays through it): the rows are read
    // once here.
    contactRows_.resize(static_cast<size_t>(contacts));
    for (int j = 0; j < contacts; ++j) {
      btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
      contactRows_[static_cast<size_t>(j)] = RowOf(c, m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB]);
    }
    frictionRows_.resize(static_cast<size_t>(frictions));
    for (int j = 0; j < frictions; ++j) {
      btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
      Row& row = frictionRows_[static_cast<size_t>(j)];
      row = RowOf(f, m_tmpSolverBodyPool[f.m_solverBodyIdA], m_tmpSolverBodyPool[f.m_solverBodyIdB]);
      row.contact = &m_tmpSolverContactConstraintPool[f.m_frictionIndex];
    }
  }
  // Contacts first, then friction bounded by each contact's impulse, as Bullet orders them.
  for (Row& row : contactRows_) {
    btScalar residual = SolveRow(row, false);
    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
  }
  for (Row& row : frictionRows_) {
    btScalar totalImpulse = row.contact->m_appliedImpulse;
    if (totalImpulse > btScalar(0)) {
      btSolverConstraint& f = *row.c;
      f.m_lowerLimit = -(f.m_friction * totalImpulse);
      f.m_upperLimit = f.m_friction * totalImpulse;
      btScalar residual = SolveRow(row, true);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  return leastSquaresResidual;
}

}  // namespace vk::engine
