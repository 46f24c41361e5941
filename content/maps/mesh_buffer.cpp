/*
 * Builds triangle meshes out of simple shapes and hands them on as glTF data or as a reduced
 * collision mesh. Box, Cone and Blob feed Vertex, which grows three parallel arrays, then pass the
 * returned indices to Quad or Triangle under a slot. Corners are not shared between faces, so a
 * face keeps one flat normal. Append joins buffers by shifting indices, and FillMissingNormals has
 * to run after the triangles are in, since it works from them. ToGltf and CollisionCopy leave the
 * buffer unchanged.
 */
#include "content/maps/mesh_buffer.h"

#include <algorithm>
#include <cmath>

#include <meshoptimizer.h>

#include "content/maps/random.h"

namespace vk::content {

using engine::Color;
using engine::Vector3;

size_t MeshBuffer::TriangleCount() const {
  size_t n = 0;
  for (const auto& list : indices) n += list.size() / 3;
  return n;
}

// Keeps positions, normals and colors the same length, so one index addresses all three. The
// vertex belongs to no slot until a triangle refers to it.
uint32_t MeshBuffer::Vertex(Vector3 p, Vector3 n, Color c) {
  positions.push_back(p);
  normals.push_back(n);
  colors.push_back(c);
  return static_cast<uint32_t>(positions.size() - 1);
}

void MeshBuffer::Box(int slot, Vector3 centre, Vector3 half, float yaw, Color color) {
  // The turn takes local +Z toward +X: with a yaw of 90 degrees, (0, 0, 1) becomes (1, 0, 0) and
  // (1, 0, 0) becomes (0, 0, -1). `place` also moves the point to the centre, while `dir` only
  // turns, as a normal needs.
  const float c = std::cos(yaw), s = std::sin(yaw);
  auto place = [&](float x, float y, float z) {
    return Vector3(centre.x + x * c + z * s, centre.y + y, centre.z - x * s + z * c);
  };
  auto dir = [&](Vector3 v) { return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c); };
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    Vector3 o(f.n.x * half.x, f.n.y * half.y, f.n.z * half.z);
    Vector3 u(f.u.x * half.x, f.u.y * half.y, f.u.z * half.z);
    Vector3 v(f.v.x * half.x, f.v.y * half.y, f.v.z * half.z);
    Vector3 n = dir(f.n);
    // Fixed shading baked into the colour: the top keeps 1.0 of it, the sides 0.85 and the bottom
    // 0.7. Alpha is then set to 1 whatever was passed in.
    Color shade = color * (0.85f + 0.15f * f.n.y);
    shade.a = 1;
    uint32_t a = Vertex(place(o.x - u.x - v.x, o.y - u.y - v.y, o.z - u.z - v.z), n, shade);
    uint32_t b = Vertex(place(o.x - u.x + v.x, o.y - u.y + v.y, o.z - u.z + v.z), n, shade);
    uint32_t cc = Vertex(place(o.x + u.x + v.x, o.y + u.y + v.y, o.z + u.z + v.z), n, shade);
    uint32_t d = Vertex(place(o.x + u.x - v.x, o.y + u.y - v.y, o.z + u.z - v.z), n, shade);
    // Seen from outside along -n, (-u-v) (-u+v) (u+v) (u-v) runs clockwise when u x v = n.
    if (Vector3::Dot(Vector3::Cross(f.u, f.v), f.n) > 0) {
      // The test can use the unturned axes because a turn about +Y never mirrors the box, so the
      // winding found here also holds after `place`.
      Quad(slot, a, b, cc, d);
    } else {
      Quad(slot, a, d, cc, b);
    }
  }
}

void MeshBuffer::Cone(int slot, Vector3 base, float radius, float topRadius, float height, int sides, Color color,
                      Color topColor) {
  // Only the sloping side is made; both ends stay open. `height` must not be zero, as the normal
  // divides by it, and zero `sides` adds nothing.
  const float kPi = 3.14159265f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    float am = (a0 + a1) * 0.5f;
    // The normal is taken at the middle angle of the side and leans up by the slope: radius 2,
    // topRadius 0 and height 4 give an upward part of 2 / 4 = 0.5 against 1 outward, before
    // normalising.
    Vector3 n = Vector3(std::sin(am), (radius - topRadius) / height, std::cos(am)).Normalized();
    Vector3 p0 = base + Vector3(std::sin(a0) * radius, 0, std::cos(a0) * radius);
    Vector3 p1 = base + Vector3(std::sin(a1) * radius, 0, std::cos(a1) * radius);
    Vector3 t0 = base + Vector3(std::sin(a0) * topRadius, height, std::cos(a0) * topRadius);
    Vector3 t1 = base + Vector3(std::sin(a1) * topRadius, height, std::cos(a1) * topRadius);
    uint32_t v0 = Vertex(p0, n, color), v1 = Vertex(p1, n, color);
    uint32_t w0 = Vertex(t0, n, topColor), w1 = Vertex(t1, n, topColor);
    // Outward face: going round with increasing angle (toward +X from +Z) is clockwise from outside.
    if (topRadius > 0.0f) {
      Quad(slot, v0, w0, w1, v1);
    } else {
      // With a zero top radius t0 and t1 are the same point, so the second triangle of a quad
      // would have no area.
      Triangle(slot, v0, w0, v1);
    }
  }
}

void MeshBuffer::Blob(int slot, Vector3 centre, Vector3 radii, uint64_t seed, float bumps, Color color, bool fine) {
  static const Vector3 corners[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  static const int faces[8][3] = {{2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {2, 1, 4}, {3, 0, 4}, {3, 5, 0}, {3, 1, 5}, {3, 4, 1}};
  Random rng(seed);
  std::vector<Vector3> points(corners, corners + 6);
  // Normalising puts the new point on the unit sphere; left at the edge's middle, the split would
  // add triangles but no roundness.
  auto mid = [&](int a, int b) {
    points.push_back((points[static_cast<size_t>(a)] + points[static_cast<size_t>(b)]).Normalized());
    return static_cast<int>(points.size() - 1);
  };
  std::vector<std::array<int, 3>> tris;
  for (const auto& f : faces) {
    if (!fine) {
      tris.push_back({f[0], f[1], f[2]});
      continue;
    }
    // One face becomes four: three at its corners and one in the middle, 32 triangles in place of
    // 8.
    int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
    tris.push_back({f[0], ab, ca});
    tris.push_back({ab, f[1], bc});
    tris.push_back({ca, bc, f[2]});
    tris.push_back({ab, bc, ca});
  }
  std::vector<float> scale(points.size());
  // One factor per point, so triangles that use the same point index move it together. With bumps
  // = 1 the factors run from 0.65 to 1.35; with 0 the points stay on the ellipsoid. The draws
  // follow point order, so a seed repeats its shape.
  for (float& s : scale) s = 1.0f + bumps * rng.Range(-0.35f, 0.35f);
  for (const auto& t : tris) {
    Vector3 p[3];
    for (int k = 0; k < 3; ++k) {
      size_t i = static_cast<size_t>(t[static_cast<size_t>(k)]);
      Vector3 d = points[i] * scale[i];
      p[k] = centre + Vector3(d.x * radii.x, d.y * radii.y, d.z * radii.z);
    }
    Vector3 n = Vector3::Cross(p[1] - p[0], p[2] - p[0]).Normalized();
    // The octahedron's faces above wind one way; make every face point outward.
    Vector3 out = ((p[0] + p[1] + p[2]) * (1.0f / 3.0f)) - centre;
    // A normal that points back toward the centre is reversed, and the last two corners are
    // swapped below so the winding agrees with it.
    bool flip = Vector3::Dot(n, out) < 0;
    if (flip) n = -n;
    Color shade = color * (0.8f + 0.2f * std::max(0.0f, n.y));
    shade.a = 1;
    uint32_t a = Vertex(p[0], n, shade), b = Vertex(p[1], n, shade), c = Vertex(p[2], n, shade);
    if (flip) {
      Triangle(slot, a, c, b);
    } else {
      Triangle(slot, a, b, c);
    }
  }
}

// Indices of `other` count from its own first vertex: appended to a buffer of 100 vertices, its
// index 5 becomes 105. `base` must be read before the arrays grow, and `other` must be a different
// buffer, as it is read while this one is growing.
void MeshBuffer::Append(const MeshBuffer& other) {
  uint32_t base = static_cast<uint32_t>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  for (size_t s = 0; s < indices.size(); ++s) {
    for (uint32_t i : other.indices[s]) indices[s].push_back(base + i);
  }
}

void MeshBuffer::FillMissingNormals() {
  std::vector<Vector3> sum(positions.size());
  for (const auto& list : indices) {
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
      // Left unnormalised on purpose: the cross product's length is twice the triangle's area, so
      // at a shared vertex large faces count for more than slivers.
      Vector3 n = Vector3::Cross(positions[list[i + 1]] - positions[list[i]], positions[list[i + 2]] - positions[list[i]]);
      for (size_t k = 0; k < 3; ++k) sum[list[i + k]] += n;
    }
  }
  for (size_t i = 0; i < normals.size(); ++i) {
    // Normals that were given are kept; only those of nearly zero length take the sum.
    if (normals[i].SqrMagnitude() < 1e-8f) normals[i] = sum[i].Normalized();
  }
}

GltfMeshData MeshBuffer::ToGltf(const std::string& name, bool withNormals) const {
  GltfMeshData out;
  out.name = name;
  out.positions.reserve(positions.size());
  for (const auto& p : positions) out.positions.push_back({p.x, p.y, p.z});
  if (withNormals) {
    for (const auto& n : normals) out.normals.push_back({n.x, n.y, n.z});
  }
  for (const auto& c : colors) {
    // Clamping comes first, since shading or tinting may leave 0..1 and would wrap in a byte. 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    out.colors.push_back({byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
  }
  for (size_t s = 0; s < indices.size(); ++s) {
    // A slot without triangles gets no primitive, so the material number must come from the slot
    // and not from the primitive's place in the list.
    if (indices[s].empty()) continue;
    GltfMeshData::Primitive p;
    p.indices.resize(indices[s].size());
    // Only the order of triangles changes; vertex numbers stay valid for the arrays written above,
    // which the primitives share.
    meshopt_optimizeVertexCache(p.indices.data(), indices[s].data(), indices[s].size(), positions.size());
    p.material = static_cast<int>(s);
    out.primitives.push_back(std::move(p));
  }
  return out;
}

MeshBuffer MeshBuffer::CollisionCopy(float metres) const {
  MeshBuffer out;
  const auto& src = indices[0];
  if (src.size() < 3) return out;
  std::vector<uint32_t> dst(src.size());
  // meshoptimizer takes its error limit relative to the mesh's size, and this scale converts it:
  // at a scale of 500, 0.25 metres becomes 0.0005. The lower bound on the scale below avoids
  // dividing by zero when the points coincide.
  const float scale = meshopt_simplifyScale(&positions[0].x, positions.size(), sizeof(Vector3));
  float reached = 0;
  // The target count of 0 leaves the error limit and the locked border as what stops the
  // simplification. The result is never longer than the source, so `dst` is large enough.
  size_t n = meshopt_simplify(dst.data(), src.data(), src.size(), &positions[0].x, positions.size(), sizeof(Vector3), 0,
                              metres / std::max(scale, 1e-6f), meshopt_SimplifyLockBorder, &reached);
  dst.resize(n);
  // Copies just the vertices still in use, numbering them in order of first use; ~0u marks one not
  // copied yet. They get zero normals, which FillMissingNormals would treat as missing.
  std::vector<uint32_t> remap(positions.size(), ~0u);
  for (uint32_t& i : dst) {
    if (remap[i] == ~0u) remap[i] = out.Vertex(positions[i], Vector3(), Color(1, 1, 1, 1));
    i = remap[i];
  }
  out.indices[0] = std::move(dst);
  return out;
}

}  // namespace vk::content
