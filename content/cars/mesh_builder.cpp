/*
 * Turns simple solids into flat-shaded triangles appended to one car part. Boxes, lofts, cylinders
 * and ring sectors only work out corner points and a hint pointing out of the solid; all of them
 * end in Polygon, which alone writes vertices and settles normal and winding. Vertices are
 * numbered across the whole part, while triangles are sorted into one index list per material by
 * Indices. The lookups on CarAsset are plain linear searches.
 */
#include "content/cars/mesh_builder.h"

#include <cmath>

namespace vk::content {

using engine::Vector3;

size_t CarPart::TriangleCount() const {
  size_t n = 0;
  for (const Primitive& p : primitives) n += p.indices.size() / 3;
  return n;
}

// Null when no part has the name; otherwise the result refers to the asset's own element, not to a
// copy.
const CarPart* CarAsset::FindPart(const std::string& partName) const {
  for (const CarPart& p : parts) {
    if (p.name == partName) return &p;
  }
  return nullptr;
}

// The name alone does not identify a material: an opaque and a transparent one may share it, so
// both must match.
const CarMaterial* CarAsset::FindMaterial(const std::string& materialName, bool transparent) const {
  for (const CarMaterial& m : materials) {
    if (m.name == materialName && m.transparent == transparent) return &m;
  }
  return nullptr;
}

// Finds the material's primitive or appends an empty one. A later call may append and move the
// primitives, so the reference should be used up before the next call, as Polygon does.
std::vector<uint32_t>& MeshBuilder::Indices(const std::string& material) {
  for (CarPart::Primitive& p : part.primitives) {
    if (p.material == material) return p.indices;
  }
  part.primitives.push_back({material, {}});
  return part.primitives.back().indices;
}

// Writes one vertex per remaining corner, all with the same normal, and a fan of triangles from
// the first corner: four corners give 4 vertices and the triangles 0,1,2 and 0,2,3.
void MeshBuilder::Polygon(const std::vector<Vec>& given, Vec outward, const std::string& material) {
  // Repeated corners (a sector reaching the centre) would make empty triangles.
  std::vector<Vec> points;
  // The distance is squared, so corners within a millionth of a unit count as one. The loop below
  // does the same across the wrap from last to first.
  for (const Vec& p : given) {
    if (points.empty() || (p - points.back()).SqrMagnitude() > 1e-12f) points.push_back(p);
  }
  while (points.size() > 1 && (points.front() - points.back()).SqrMagnitude() <= 1e-12f) points.pop_back();
  if (points.size() < 3) return;
  // The fan's normal in the engine's sense: Cross(b - a, c - a) points out of a clockwise front face.
  Vec n;
  // Each cross product is as long as twice its triangle's area, so large triangles outweigh
  // slivers in the sum.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    n = n + Vector3::Cross(points[i] - points[0], points[i + 1] - points[0]);
  }
  // Both early returns come before Indices(), so a skipped face leaves no empty primitive behind.
  if (n.SqrMagnitude() < 1e-12f) return;  // degenerate
  // The hint only chooses between the two sides; its length does not matter. Normal and winding
  // are flipped together so that they keep agreeing.
  bool reverse = Vector3::Dot(n, outward) < 0.0f;
  Vec normal = (reverse ? n * -1.0f : n).Normalized();
  std::vector<uint32_t>& out = Indices(material);
  // Indices count from the start of the part: with 8 vertices present, a quad uses 8 to 11.
  uint32_t base = static_cast<uint32_t>(part.positions.size());
  for (const Vec& p : points) {
    part.positions.push_back(p);
    part.normals.push_back(normal);
  }
  const uint32_t count = static_cast<uint32_t>(points.size());
  for (uint32_t i = 1; i + 1 < count; ++i) {
    // With base 8 the first triangle becomes 8,10,9 instead of 8,9,10.
    if (reverse) {
      out.insert(out.end(), {base, base + i + 1, base + i});
    } else {
      out.insert(out.end(), {base, base + i, base + i + 1});
    }
  }
}

void MeshBuilder::Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, const std::string& material) {
  Polygon({a, b, c, d}, outward, material);
}

// `s` is the full size, and `p` maps -1 and 1 to the two sides of each axis. Every face gets four
// vertices of its own, 24 in all, because a flat normal cannot be shared round an edge.
void MeshBuilder::Box(Vec c, Vec s, const std::string& material) {
  Vec h = s * 0.5f;
  auto p = [&](float x, float y, float z) { return Vec(c.x + x * h.x, c.y + y * h.y, c.z + z * h.z); };
  Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vec::Right(), material);
  Quad(p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), Vec::Left(), material);
  Quad(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), Vec::Up(), material);
  Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vec::Down(), material);
  Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vec::Forward(), material);
  Quad(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), Vec::Back(), material);
}

// Joins each section to the next with a ring of faces, point i to point i. `n` is read from the
// first section and indexes all the others, hence the equal point counts.
void MeshBuilder::Loft(const std::vector<std::vector<Vec>>& sections, const std::string& material, bool caps) {
  if (sections.size() < 2) return;
  const size_t n = sections[0].size();
  auto centre = [](const std::vector<Vec>& s) {
    Vec c;
    for (const Vec& p : s) c = c + p;
    return c * (1.0f / static_cast<float>(s.size()));
  };
  for (size_t k = 0; k + 1 < sections.size(); ++k) {
    const auto& a = sections[k];
    const auto& b = sections[k + 1];
    Vec mid = (centre(a) + centre(b)) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      Vec faceCentre = (a[i] + a[j] + b[i] + b[j]) * 0.25f;
      Vec out = faceCentre - mid;
      out.z = 0.0f;  // outward across the body, never along it
      // A face centred on the axis gives no direction, so Up stands in.
      if (out.SqrMagnitude() < 1e-10f) out = Vec::Up();
      // Split into two triangles: a face of four points need not be planar.
      Polygon({a[i], a[j], b[j]}, out, material);
      Polygon({a[i], b[j], b[i]}, out, material);
    }
  }
  if (caps) {
    // Sections run from the highest z to the lowest, which is why the first cap faces forward.
    Polygon(sections.front(), Vec::Forward(), material);
    Polygon(sections.back(), Vec::Back(), material);
  }
}

// `x0` is the left end, whose cap faces Left, so it has to be the smaller one. The half step in
// the angle puts a flat side on top instead of a corner: with 8 segments the corners next to the
// top lie 22.5 degrees either side of it.
void MeshBuilder::CylinderX(Vec c, float x0, float x1, float r, int segments, const std::string& side,
                            const std::string& leftCap, const std::string& rightCap) {
  std::vector<Vec> left, right;
  for (int i = 0; i < segments; ++i) {
    float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    float y = std::cos(a) * r, z = std::sin(a) * r;
    left.emplace_back(c.x + x0, c.y + y, c.z + z);
    right.emplace_back(c.x + x1, c.y + y, c.z + z);
  }
  for (int i = 0; i < segments; ++i) {
    int j = (i + 1) % segments;
    Vec out = (left[i] + left[j]) * 0.5f - Vec(c.x + x0, c.y, c.z);
    Quad(left[i], left[j], right[j], right[i], out, side);
  }
  // An empty material name leaves that end open.
  if (!leftCap.empty()) Polygon(left, Vec::Left(), leftCap);
  if (!rightCap.empty()) Polygon(right, Vec::Right(), rightCap);
}

// Built like CylinderX, with `y0` as the lower end; here the half step turns a flat side towards
// +X.
void MeshBuilder::CylinderY(Vec c, float y0, float y1, float r, int segments, const std::string& side,
                            const std::string& bottomCap, const std::string& topCap) {
  std::vector<Vec> bottom, top;
  for (int i = 0; i < segments; ++i) {
    float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    float x = std::cos(a) * r, z = std::sin(a) * r;
    bottom.emplace_back(c.x + x, c.y + y0, c.z + z);
    top.emplace_back(c.x + x, c.y + y1, c.z + z);
  }
  for (int i = 0; i < segments; ++i) {
    int j = (i + 1) % segments;
    Vec out = (bottom[i] + bottom[j]) * 0.5f - Vec(c.x, c.y + y0, c.z);
    Quad(bottom[i], bottom[j], top[j], top[i], out, side);
  }
  if (!bottomCap.empty()) Polygon(bottom, Vec::Down(), bottomCap);
  if (!topCap.empty()) Polygon(top, Vec::Up(), topCap);
}

// Each segment is one quad between the two radii: 0 to 180 degrees in 6 segments gives steps of
// 30. With `r0` = 0 the two inner corners coincide, and Polygon drops one and writes a triangle.
void MeshBuilder::ArcX(float x, Vec c, float r0, float r1, float a0, float a1, int segments, float facing,
                       const std::string& material) {
  const float deg = 3.14159265f / 180.0f;
  for (int i = 0; i < segments; ++i) {
    float t0 = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments)) * deg;
    float t1 = (a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments)) * deg;
    auto at = [&](float r, float t) { return Vec(x, c.y + std::sin(t) * r, c.z + std::cos(t) * r); };
    Quad(at(r0, t0), at(r1, t0), at(r1, t1), at(r0, t1), Vec(facing, 0.0f, 0.0f), material);
  }
}

}  // namespace vk::content
