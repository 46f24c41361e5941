#pragma once
// Flat-shaded low-poly geometry for car parts. Every face takes a hint pointing out of the solid, so the
// winding (clockwise seen from outside, the engine's front faces) never depends on the caller's order.

#include <string>
#include <vector>

#include "content/cars/car_asset.h"

namespace vk::content {

class MeshBuilder {
 public:
  using Vec = engine::Vector3;

  explicit MeshBuilder(CarPart& part) : part(part) {}

  // A convex polygon (3 or more points in one plane) facing along `outward`.
  void Polygon(const std::vector<Vec>& points, Vec outward, const std::string& material);
  void Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, const std::string& material);
  // An axis-aligned box.
  void Box(Vec center, Vec size, const std::string& material);
  // A closed solid through cross-sections of equal point counts, front (highest z) to rear; each section is
  // a loop of points around the z axis. Caps close both ends.
  void Loft(const std::vector<std::vector<Vec>>& sections, const std::string& material, bool caps = true);
  // A cylinder along X from x0 to x1 with `segments` sides; `capLeft`/`capRight` close the ends.
  void CylinderX(Vec center, float x0, float x1, float radius, int segments, const std::string& side,
                 const std::string& leftCap, const std::string& rightCap);
  // The same standing along Y (a spare wheel lying flat), from y0 to y1.
  void CylinderY(Vec center, float y0, float y1, float radius, int segments, const std::string& side,
                 const std::string& bottomCap, const std::string& topCap);
  // A flat ring sector in the plane x = const facing along ±X: radii r0..r1, angles a0..a1 in degrees
  // measured from +Z toward +Y.
  void ArcX(float x, Vec center, float r0, float r1, float a0, float a1, int segments, float facing,
            const std::string& material);

 private:
  std::vector<uint32_t>& Indices(const std::string& material);
  CarPart& part;
};

}  // namespace vk::content
