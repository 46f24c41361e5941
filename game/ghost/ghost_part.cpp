/*
 * Slides a short window of samples along a route and interpolates within its first segment. After
 * Begin returns true, the caller reads the values at a progress and calls Advance once per
 * finished segment until it returns false. Positions use the whole window, while rotation and
 * wheel angle use only the last two samples taken.
 */
#include "game/ghost/ghost_part.h"

#include <algorithm>

namespace vk::game {

bool GhostPart::Begin(std::span<const GhostData> samples) {
  route = samples;
  routeNext = 0;
  count = 0;
  subrouteBegin = subrouteEnd = 0;
  if (route.size() < 2) return false;
  while (count < ghostDataAmount && routeNext < route.size()) AddFromRoute();
  TakeNext();
  TakeNext();
  return true;
}

void GhostPart::AddFromRoute() {
  const GhostData& d = route[routeNext++];
  xValues[static_cast<size_t>(count)] = d.posX;
  yValues[static_cast<size_t>(count)] = d.posY;
  zValues[static_cast<size_t>(count)] = d.posZ;
  ++count;
  subrouteEnd = routeNext;  // the window's samples are always the route's latest ones
}

bool GhostPart::TakeNext() {
  // Shifted even when no sample waits, so at the end of the route both ends hold the last rotation
  // and wheel angle.
  oldRotation = rotation;
  oldWheelY = wheelY;
  if (subrouteBegin >= subrouteEnd) return false;
  const GhostData& d = route[subrouteBegin++];
  rotation = d.Rotation();
  wheelY = d.wheelY;
  return true;
}

bool GhostPart::Advance() {
  for (int i = 1; i < count; ++i) {
    xValues[static_cast<size_t>(i - 1)] = xValues[static_cast<size_t>(i)];
    yValues[static_cast<size_t>(i - 1)] = yValues[static_cast<size_t>(i)];
    zValues[static_cast<size_t>(i - 1)] = zValues[static_cast<size_t>(i)];
  }
  count = std::max(0, count - 1);
  // A route of six samples shows five segments: Begin's, then four successful calls; the fifth
  // call returns false here.
  if (!TakeNext()) return false;
  if (routeNext < route.size()) AddFromRoute();
  return true;
}

engine::Vector3 GhostPart::PositionAt(float p) const {
  // Lagrange basis over the points 0 .. count - 1, shared by the three coordinates.
  engine::Vector3 out{0.0f, 0.0f, 0.0f};
  for (int i = 0; i < count; ++i) {
    float basis = 1.0f;
    for (int j = 0; j < count; ++j) {
      // Skipping j == i avoids a division by zero. Three samples at p = 0.5 weigh 0.375, 0.75 and
      // -0.125, which add up to 1.
      if (j != i) basis *= (p - static_cast<float>(j)) / static_cast<float>(i - j);
    }
    out.x += xValues[static_cast<size_t>(i)] * basis;
    out.y += yValues[static_cast<size_t>(i)] * basis;
    out.z += zValues[static_cast<size_t>(i)] * basis;
  }
  return out;
}

engine::Quaternion GhostPart::RotationAt(float p) const { return engine::Quaternion::Lerp(oldRotation, rotation, p); }

float GhostPart::WheelYAt(float p) const {
  p = std::clamp(p, 0.0f, 1.0f);
  return oldWheelY + (wheelY - oldWheelY) * p;
}

}  // namespace vk::game
