/*
 * Builds each shape by filling a local Builder with vertices and triangle indices, then moving its
 * arrays into a new Mesh. Triangles wind clockwise seen from their front, matching the front-face
 * setting of the render pipeline. Vertices are repeated wherever neighbouring faces need different
 * normals or texture coordinates.
 */
#include "engine/render/primitives.h"

#include <cmath>

#include "engine/core/math_utils.h"

namespace vk::engine {

namespace {

// The arrays v, n and uv grow in step, so one index names the same vertex in all three. Finish
// moves them out, which leaves the builder spent.
struct Builder {
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> tris;

  uint32_t Add(Vector3 p, Vector3 normal, Vector2 t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // A quad given clockwise seen from its front: a (bottom left), b (top left), c (top right), d (bottom right).
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    uint32_t i0 = Add(a, normal, {0, 0}), i1 = Add(b, normal, {0, 1}), i2 = Add(c, normal, {1, 1}),
             i3 = Add(d, normal, {1, 0});
    // Both triangles share the diagonal from a to c and keep the clockwise order of the corners.
    tris.insert(tris.end(), {i0, i1, i2, i0, i2, i3});
  }
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tris));
    return mesh;
  }
};

}  // namespace

// Six quads with four vertices each give 24 vertices and 12 triangles.
std::shared_ptr<Mesh> Primitives::Box(Vector3 size) {
  Vector3 h = size * 0.5f;
  Builder b;
  // Each face seen from outside, listed bottom-left, top-left, top-right, bottom-right.
  b.Quad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, Vector3::Back());
  b.Quad({h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, Vector3::Forward());
  b.Quad({-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, Vector3::Left());
  b.Quad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, Vector3::Right());
  b.Quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, Vector3::Up());
  b.Quad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, Vector3::Down());
  return b.Finish("Box");
}

std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int segments) {
  if (segments < 1) segments = 1;
  Builder b;
  // There is one more vertex than segments along each side. Two segments give rows of 3 and 9
  // vertices; the last cell has a = 4 and c = 7, so its triangles are 4, 7, 8 and 4, 8, 5.
  int row = segments + 1;
  for (int iz = 0; iz <= segments; ++iz) {
    for (int ix = 0; ix <= segments; ++ix) {
      float u = static_cast<float>(ix) / static_cast<float>(segments);
      float w = static_cast<float>(iz) / static_cast<float>(segments);
      b.Add({(u - 0.5f) * width, 0.0f, (w - 0.5f) * depth}, Vector3::Up(), {u, w});
    }
  }
  for (int iz = 0; iz < segments; ++iz) {
    for (int ix = 0; ix < segments; ++ix) {
      uint32_t a = static_cast<uint32_t>(iz * row + ix);
      uint32_t c = a + static_cast<uint32_t>(row);  // the next row, further along +Z
      // Seen from above (+Y, with +Z up the picture): a, c, c+1 runs clockwise.
      b.tris.insert(b.tris.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
  }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int slices, int stacks) {
  // Fewer than 3 slices or 2 stacks would enclose no volume.
  if (slices < 3) slices = 3;
  if (stacks < 2) stacks = 2;
  Builder b;
  for (int s = 0; s <= stacks; ++s) {
    float v = static_cast<float>(s) / static_cast<float>(stacks);
    float phi = v * Mathf::PI;  // 0 at the top
    // The last column repeats the first position with u = 1 instead of 0; sharing it would squeeze
    // the whole texture backwards into the last slice. The defaults of 24 and 16 give 25 x 17 =
    // 425 vertices.
    for (int i = 0; i <= slices; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(slices);
      float theta = u * 2.0f * Mathf::PI;
      Vector3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      b.Add(n * radius, n, {u, 1.0f - v});
    }
  }
  uint32_t row = static_cast<uint32_t>(slices + 1);
  for (int s = 0; s < stacks; ++s) {
    for (int i = 0; i < slices; ++i) {
      uint32_t a = static_cast<uint32_t>(s) * row + static_cast<uint32_t>(i);
      // At the poles a whole row falls on one point, so one triangle of each cell there has no
      // area and draws nothing.
      uint32_t below = a + row;
      // theta grows from +Z towards +X, which is to the left seen from outside.
      b.tris.insert(b.tris.end(), {a, below, below + 1, a, below + 1, a + 1});
    }
  }
  return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Primitives::Cone(float radius, float height, int slices) {
  if (slices < 3) slices = 3;
  Builder b;
  // Upward part of the side normal before normalising, so height must not be zero. Radius 1 and
  // height 2 give 0.5, a normal that leans up by about 27 degrees.
  float slope = radius / height;
  for (int i = 0; i < slices; ++i) {
    float t0 = static_cast<float>(i) / static_cast<float>(slices) * 2.0f * Mathf::PI;
    float t1 = static_cast<float>(i + 1) / static_cast<float>(slices) * 2.0f * Mathf::PI;
    float tm = (t0 + t1) * 0.5f;
    Vector3 p0(std::sin(t0) * radius, 0, std::cos(t0) * radius);
    Vector3 p1(std::sin(t1) * radius, 0, std::cos(t1) * radius);
    Vector3 n0 = Vector3(std::sin(t0), slope, std::cos(t0)).Normalized();
    Vector3 n1 = Vector3(std::sin(t1), slope, std::cos(t1)).Normalized();
    Vector3 nm = Vector3(std::sin(tm), slope, std::cos(tm)).Normalized();
    uint32_t a = b.Add(p0, n0, {0, 0});
    // The tip has no single normal, so each slice gets its own tip vertex with the normal of its
    // middle angle.
    uint32_t tip = b.Add({0, height, 0}, nm, {0.5f, 1});
    uint32_t c = b.Add(p1, n1, {1, 0});
    b.tris.insert(b.tris.end(), {a, c, tip});
    // The base repeats the rim points because its normals face down. Passing the centre second
    // makes the triangle clockwise seen from below.
    uint32_t ba = b.Add(p0, Vector3::Down(), {0, 0});
    uint32_t bc = b.Add(p1, Vector3::Down(), {1, 0});
    uint32_t centre = b.Add({0, 0, 0}, Vector3::Down(), {0.5f, 0.5f});
    b.tris.insert(b.tris.end(), {ba, centre, bc});
  }
  return b.Finish("Cone");
}

std::shared_ptr<Mesh> Primitives::Quad(float width, float height) {
  Builder b;
  float w = width * 0.5f, h = height * 0.5f;
  // Triangles exist for one side only, so back-face culling hides the quad from +Z.
  b.Quad({-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, Vector3::Back());
  return b.Finish("Quad");
}

}  // namespace vk::engine
