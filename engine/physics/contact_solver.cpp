#include "engine/physics/contact_solver.h"

#include <LinearMath/btMinMax.h>

namespace vk::engine {

namespace {

// Bullet's scalar reference row, expression for expression (its residual is taken in double). A side
// whose solver body is fixed never changes its velocity terms during a solve, so its dot products are
// taken once (the same inputs give the same bits) and its impulse is skipped (Bullet skips it too).
inline btScalar SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c,
                         const ContactSolver::RowTerms& terms, bool upperLimit) {
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const btScalar deltaVel1Dotn = terms.fixedA ? terms.dotA
                                              : c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
                                                    c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
  const btScalar deltaVel2Dotn = terms.fixedB ? terms.dotB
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
  if (!terms.fixedA) bodyA.internalApplyImpulse(c.m_contactNormal1 * bodyA.internalGetInvMass(), c.m_angularComponentA, deltaImpulse);
  if (!terms.fixedB) bodyB.internalApplyImpulse(c.m_contactNormal2 * bodyB.internalGetInvMass(), c.m_angularComponentB, deltaImpulse);
  return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// What a row's fixed sides contribute, taken as the row solver takes it.
ContactSolver::RowTerms TermsOf(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
  ContactSolver::RowTerms t;
  t.fixedA = bodyA.m_originalBody == nullptr;
  t.fixedB = bodyB.m_originalBody == nullptr;
  if (t.fixedA) {
    t.dotA = c.m_contactNormal1.dot(bodyA.internalGetDeltaLinearVelocity()) +
             c.m_relpos1CrossNormal.dot(bodyA.internalGetDeltaAngularVelocity());
  }
  if (t.fixedB) {
    t.dotB = c.m_contactNormal2.dot(bodyB.internalGetDeltaLinearVelocity()) +
             c.m_relpos2CrossNormal.dot(bodyB.internalGetDeltaAngularVelocity());
  }
  return t;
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
  contactTerms_.reserve(512);
  frictionTerms_.reserve(1024);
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
    // The pools are set up anew for every solve; their fixed sides are read once here.
    contactTerms_.resize(static_cast<size_t>(contacts));
    for (int j = 0; j < contacts; ++j) {
      const btSolverConstraint& c = m_tmpSolverContactConstraintPool[j];
      contactTerms_[static_cast<size_t>(j)] = TermsOf(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
    }
    frictionTerms_.resize(static_cast<size_t>(frictions));
    for (int j = 0; j < frictions; ++j) {
      const btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool[j];
      frictionTerms_[static_cast<size_t>(j)] = TermsOf(m_tmpSolverBodyPool[f.m_solverBodyIdA], m_tmpSolverBodyPool[f.m_solverBodyIdB], f);
    }
  }
  // Contacts first, then friction bounded by each contact's impulse, as Bullet orders them.
  for (int j = 0; j < contacts; ++j) {
    int index = m_orderTmpConstraintPool[j];
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[index];
    btScalar residual = SolveRow(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c,
                                 contactTerms_[static_cast<size_t>(index)], false);
    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
  }
  for (int j = 0; j < frictions; ++j) {
    int index = m_orderFrictionConstraintPool[j];
    btSolverConstraint& f = m_tmpSolverContactFrictionConstraintPool[index];
    btScalar totalImpulse = m_tmpSolverContactConstraintPool[f.m_frictionIndex].m_appliedImpulse;
    if (totalImpulse > btScalar(0)) {
      f.m_lowerLimit = -(f.m_friction * totalImpulse);
      f.m_upperLimit = f.m_friction * totalImpulse;
      btScalar residual = SolveRow(m_tmpSolverBodyPool[f.m_solverBodyIdA], m_tmpSolverBodyPool[f.m_solverBodyIdB], f,
                                   frictionTerms_[static_cast<size_t>(index)], true);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  return leastSquaresResidual;
}

}  // namespace vk::engine
