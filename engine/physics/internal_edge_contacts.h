#pragma once
// Bullet's correction of a new contact on a mesh triangle near one of its inner edges
// (btAdjustInternalEdgeContacts, tried with each side as the triangle), skipped for a side where it
// provably changes nothing: the triangle's every edge lies farther from the contact than Bullet's edge
// distance threshold, with room for the rounding of Bullet's own distance. Most contacts lie well inside
// a triangle, and the correction's edge tests cost more than the rest of the contact. Internal to the
// physics world (Bullet types).

class btCollisionObjectWrapper;
struct btManifoldPoint;

namespace vk::engine {

// The contact-added callback of the mesh colliders. Returns false as Bullet's callbacks do.
bool AdjustInternalEdgeContacts(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0,
                                const btCollisionObjectWrapper* w1, int part1, int index1);

}  // namespace vk::engine
