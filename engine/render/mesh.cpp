/*
 * Keeps a mesh's vertex and index lists on the CPU, checks them as they are set, and copies them
 * into OpenGL buffers on demand. Changing vertices, attributes or triangles raises version_; the
 * chunk lists and the GPU copy each remember the version they were built for and are rebuilt at
 * their next use. Drawing goes through Bind, which uploads a stale copy, and Upload runs
 * BuildChunks first because the index buffer holds split sub-meshes in chunk order. Vertices go in
 * before attributes and triangles, whose setters check against the current vertex count.
 */
#include "engine/render/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/graphics_device.h"

namespace vk::engine {

// The interleaved GPU layout: position, normal, uv, colour (attributes 0..3).
struct Mesh::Gpu {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  uint64_t generation = 0;
  uint64_t version = 0;
  // Sizes the buffers were allocated with, not the bytes in use; Upload raises them when the data
  // outgrows them.
  size_t vboBytes = 0;
  size_t iboBytes = 0;
  std::vector<std::pair<size_t, size_t>> ranges;  // first index, count per sub-mesh

  ~Gpu() {
    // Names from an ended context could match objects of a newer one, so they are dropped without
    // a delete call.
    if (!GraphicsDevice::Owns(generation)) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
  }
};

namespace {
// Twelve floats, 48 bytes a vertex. Upload describes these fields to OpenGL one by one, so a field
// added or resized here needs its attribute pointer changed there.
struct PackedVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), subMeshes_(1) {}

// GPU objects and chunks are not copied. The copy's version_ starts at 1 and its chunksVersion_ at
// 0, so it builds its own on first use.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_) {}

// Defined here because the unique_ptr needs the complete Gpu type to delete it, and the header
// only declares that type.
Mesh::~Mesh() = default;

// Checks every index before changing anything, so a throw leaves the mesh as it was. With
// triangles that use vertex 7, passing five vertices throws; to shrink a mesh, call Clear or
// replace its triangles first.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
  for (const auto& list : subMeshes_) {
    for (uint32_t i : list) {
      if (i >= vertices.size()) {
        throw MeshError("mesh '" + name_ + "': its triangles use vertex " + std::to_string(i) + " but only " +
                        std::to_string(vertices.size()) + " vertices were given");
      }
    }
  }
  vertices_ = std::move(vertices);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  RecalculateBounds();
  Touch();
}

namespace {
// An empty array passes: it means the mesh lacks that attribute, and Upload fills in a default.
template <class T>
void CheckLength(const std::string& mesh, const char* what, const std::vector<T>& values, size_t vertices) {
  if (!values.empty() && values.size() != vertices) {
    throw MeshError("mesh '" + mesh + "': " + std::to_string(values.size()) + " " + what + " for " +
                    std::to_string(vertices) + " vertices");
  }
}
}  // namespace

void Mesh::SetNormals(std::vector<Vector3> normals) {
  CheckLength(name_, "normals", normals, vertices_.size());
  normals_ = std::move(normals);
  Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  CheckLength(name_, "texture coordinates", uv, vertices_.size());
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
  CheckLength(name_, "colours", colors, vertices_.size());
  colors_ = std::move(colors);
  Touch();
}

// Shrinking discards the index lists past the new count; growing adds empty ones.
void Mesh::SetSubMeshCount(int count) {
  if (count < 1) throw MeshError("mesh '" + name_ + "': a mesh has at least one sub-mesh");
  subMeshes_.resize(static_cast<size_t>(count));
  Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) throw MeshError("mesh '" + name_ + "': sub-mesh " + std::to_string(subMesh) + " does not exist");
  if (indices.size() % 3 != 0) {
    throw MeshError("mesh '" + name_ + "': " + std::to_string(indices.size()) +
                    " indices do not make whole triangles");
  }
  for (uint32_t i : indices) {
    if (i >= vertices_.size()) {
      throw MeshError("mesh '" + name_ + "': index " + std::to_string(i) + " is past the " +
                      std::to_string(vertices_.size()) + " vertices");
    }
  }
  // Naming a sub-mesh past the end creates it, with empty ones in between: index 3 on a mesh with
  // one sub-mesh leaves four.
  if (subMesh >= SubMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  Touch();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  // Static, so the reference returned for a sub-mesh that does not exist stays valid after the
  // call.
  static const std::vector<uint32_t> none;
  if (subMesh < 0 || subMesh >= SubMeshCount()) return none;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

size_t Mesh::TriangleCount() const {
  size_t n = 0;
  for (const auto& list : subMeshes_) n += list.size() / 3;
  return n;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size(), Vector3::Zero());
  for (const auto& list : subMeshes_) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      Vector3 a = vertices_[list[t]], b = vertices_[list[t + 1]], c = vertices_[list[t + 2]];
      // The cross product's length is twice the area, which weights each face.
      Vector3 n = Vector3::Cross(b - a, c - a);
      normals[list[t]] += n;
      normals[list[t + 1]] += n;
      normals[list[t + 2]] += n;
    }
  }
  for (auto& n : normals) {
    Vector3 u = n.Normalized();
    // A vertex that no triangle uses, or whose faces cancel out, has no direction of its own and
    // gets up instead of a zero normal.
    n = u.SqrMagnitude() > 0.0f ? u : Vector3::Up();
  }
  normals_ = std::move(normals);
  Touch();
}

// Does not raise version_, so SetVertices calls it before Touch; BuildChunks relies on these
// bounds to lay out its grid.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  // The lists are emptied but kept, so the sub-mesh count survives and still lines up with the
  // renderer's materials.
  for (auto& list : subMeshes_) list.clear();
  bounds_ = Bounds{};
  Touch();
}

void Mesh::Upload() const {
  // A copy made in an earlier context cannot be reused; its destructor skips the GL deletes and a
  // new one is built below.
  if (gpu_ && !GraphicsDevice::Owns(gpu_->generation)) gpu_.reset();
  if (!gpu_) {
    gpu_ = std::make_unique<Gpu>();
    gpu_->generation = GraphicsDevice::Generation();
    glGenVertexArrays(1, &gpu_->vao);
    glGenBuffers(1, &gpu_->vbo);
    glGenBuffers(1, &gpu_->ibo);
    glBindVertexArray(gpu_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
    // The vertex array object records this index buffer binding and the attribute pointers, so
    // later draws only need to bind the array object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_->ibo);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
  } else {
    glBindVertexArray(gpu_->vao);
    // The array buffer binding is not part of the vertex array object, so it is restored for the
    // buffer writes below.
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
  }
  std::vector<PackedVertex> packed(vertices_.size());
  bool hasNormals = normals_.size() == vertices_.size();
  bool hasUv = uv_.size() == vertices_.size();
  bool hasColors = colors_.size() == vertices_.size();
  for (size_t i = 0; i < vertices_.size(); ++i) {
    PackedVertex& p = packed[i];
    p.position[0] = vertices_[i].x;
    p.position[1] = vertices_[i].y;
    p.position[2] = vertices_[i].z;
    Vector3 n = hasNormals ? normals_[i] : Vector3::Up();
    p.normal[0] = n.x;
    p.normal[1] = n.y;
    p.normal[2] = n.z;
    Vector2 t = hasUv ? uv_[i] : Vector2::Zero();
    p.uv[0] = t.x;
    p.uv[1] = t.y;
    Color c = hasColors ? colors_[i] : Color::White();
    p.color[0] = c.r;
    p.color[1] = c.g;
    p.color[2] = c.b;
    p.color[3] = c.a;
  }
  BuildChunks();
  std::vector<uint32_t> indices;
  gpu_->ranges.clear();
  for (size_t s = 0; s < subMeshes_.size(); ++s) {
    // An empty order marks a sub-mesh that was not split, whose own list is uploaded as it stands.
    const auto& list = chunkOrder_[s].empty() ? subMeshes_[s] : chunkOrder_[s];
    gpu_->ranges.emplace_back(indices.size(), list.size());
    indices.insert(indices.end(), list.begin(), list.end());
  }
  size_t vboBytes = packed.size() * sizeof(PackedVertex);
  size_t iboBytes = indices.size() * sizeof(uint32_t);
  // Meshes rebuilt every frame (trails, particles) reuse their buffers while they fit.
  if (vboBytes > gpu_->vboBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), packed.data(), GL_DYNAMIC_DRAW);
    gpu_->vboBytes = vboBytes;
  } else if (vboBytes > 0) {
    // Older bytes may remain past the new data; ranges cover only the new indices, so draws do not
    // reach them.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), packed.data());
  }
  if (iboBytes > gpu_->iboBytes) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), indices.data(), GL_DYNAMIC_DRAW);
    gpu_->iboBytes = iboBytes;
  } else if (iboBytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), indices.data());
  }
  gpu_->version = version_;
}

// Returns false without a context, which makes the draw calls do nothing. On true the vertex array
// is bound and ranges and chunks_ match the current version.
bool Mesh::Bind() const {
  if (!GraphicsDevice::HasContext()) return false;
  if (!gpu_ || !GraphicsDevice::Owns(gpu_->generation) || gpu_->version != version_) {
    Upload();
  } else {
    glBindVertexArray(gpu_->vao);
  }
  return true;
}

void Mesh::DrawSubMesh(int subMesh) const {
  if (!Bind()) return;
  if (subMesh < 0 || static_cast<size_t>(subMesh) >= gpu_->ranges.size()) return;
  auto [first, count] = gpu_->ranges[static_cast<size_t>(subMesh)];
  if (count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * sizeof(uint32_t)));
}

void Mesh::DrawChunk(int subMesh, int chunk) const {
  if (!Bind()) return;
  if (subMesh < 0 || static_cast<size_t>(subMesh) >= gpu_->ranges.size()) return;
  const std::vector<Chunk>& list = chunks_[static_cast<size_t>(subMesh)];
  if (chunk < 0 || static_cast<size_t>(chunk) >= list.size()) return;
  const Chunk& c = list[static_cast<size_t>(chunk)];
  if (c.count == 0) return;
  // A chunk's first counts from the start of its sub-mesh, while the draw call needs a position in
  // the shared index buffer. If the sub-mesh starts at 300 and the chunk at 60, drawing starts at
  // index 360, byte 1440.
  size_t first = gpu_->ranges[static_cast<size_t>(subMesh)].first + c.first;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * sizeof(uint32_t)));
}

// Works without a GL context, since chunks are built from the CPU data alone. The reference holds
// until the mesh is edited and its chunks are rebuilt.
const std::vector<Mesh::Chunk>& Mesh::Chunks(int subMesh) const {
  static const std::vector<Chunk> none;
  if (subMesh < 0 || subMesh >= SubMeshCount()) return none;
  BuildChunks();
  return chunks_[static_cast<size_t>(subMesh)];
}

std::span<const uint32_t> Mesh::ChunkIndices(int subMesh, int chunk) const {
  const std::vector<Chunk>& list = Chunks(subMesh);
  if (chunk < 0 || static_cast<size_t>(chunk) >= list.size()) return {};
  const std::vector<uint32_t>& order = chunkOrder_[static_cast<size_t>(subMesh)];
  const std::vector<uint32_t>& indices = order.empty() ? subMeshes_[static_cast<size_t>(subMesh)] : order;
  const Chunk& c = list[static_cast<size_t>(chunk)];
  return std::span<const uint32_t>(indices).subspan(c.first, c.count);
}

// Groups the triangles of each large sub-mesh by grid cell with a counting sort: count per cell,
// turn the counts into start offsets, then place the indices. Triangles keep their relative order
// within a cell.
void Mesh::BuildChunks() const {
  if (chunksVersion_ == version_) return;
  chunksVersion_ = version_;
  chunks_.resize(subMeshes_.size());
  chunkOrder_.resize(subMeshes_.size());
  for (size_t s = 0; s < subMeshes_.size(); ++s) {
    const std::vector<uint32_t>& list = subMeshes_[s];
    std::vector<Chunk>& out = chunks_[s];
    out.clear();
    chunkOrder_[s].clear();
    size_t triangles = list.size() / 3;
    if (triangles <= kChunkTriangles) {
      // The bounds are those of the whole mesh, so they hold this sub-mesh but may be wider than
      // it. An empty sub-mesh also gets one chunk, with count 0.
      out.push_back(Chunk{0, list.size(), bounds_});
      continue;
    }
    // The grid spans the two widest axes of the mesh, with cells for about kChunkTriangles each.
    Vector3 size = bounds_.extents * 2.0f;
    float e[3] = {size.x, size.y, size.z};
    int narrow = 0;
    for (int a = 1; a < 3; ++a) {
      if (e[a] < e[narrow]) narrow = a;
    }
    // The two axes left after dropping the narrowest. A mesh measuring 100 x 5 x 200 drops y and
    // is split along x and z.
    int u = narrow == 0 ? 1 : 0, v = narrow == 2 ? 1 : 2;
    // Cells per axis, rounded up: 10000 triangles / 4096 is about 2.44, its root about 1.56, so
    // side is 2 and the grid has 4 cells. Uneven meshes can still put more than kChunkTriangles in
    // one cell.
    int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / kChunkTriangles))));
    Vector3 lo = bounds_.Min();
    float l[3] = {lo.x, lo.y, lo.z};
    auto cellOf = [&](float value, int axis) {
      float span = std::max(e[axis], 1e-6f);
      // With side 2 over 0 to 100, a centre at 60 gives 1.2 and cell 1; one at 100 gives 2 and is
      // clamped to 1. The minimum span avoids dividing by zero on a flat mesh.
      return std::clamp(static_cast<int>((value - l[axis]) / span * static_cast<float>(side)), 0, side - 1);
    };
    std::vector<int> cellOfTriangle(triangles);
    std::vector<size_t> perCell(static_cast<size_t>(side * side), 0);
    for (size_t t = 0; t < triangles; ++t) {
      Vector3 c = (vertices_[list[t * 3]] + vertices_[list[t * 3 + 1]] + vertices_[list[t * 3 + 2]]) / 3.0f;
      float p[3] = {c.x, c.y, c.z};
      int cell = cellOf(p[u], u) * side + cellOf(p[v], v);
      cellOfTriangle[t] = cell;
      ++perCell[static_cast<size_t>(cell)];
    }
    std::vector<size_t> start(perCell.size(), 0);
    // Offsets count indices, hence the factor of 3: cells with 2, 0 and 3 triangles start at 0, 6
    // and 6.
    for (size_t c = 1; c < perCell.size(); ++c) start[c] = start[c - 1] + perCell[c - 1] * 3;
    std::vector<uint32_t>& order = chunkOrder_[s];
    order.resize(list.size());
    // A moving write position per cell; start stays unchanged because the chunks take their first
    // index from it.
    std::vector<size_t> fill = start;
    // Starts inverted so that the first vertex sets both corners. Bounds grow by whole triangles,
    // not centres, so neighbouring chunks may overlap.
    std::vector<Vector3> cellLo(perCell.size(), Vector3(1e30f, 1e30f, 1e30f));
    std::vector<Vector3> cellHi(perCell.size(), Vector3(-1e30f, -1e30f, -1e30f));
    for (size_t t = 0; t < triangles; ++t) {
      size_t cell = static_cast<size_t>(cellOfTriangle[t]);
      for (int k = 0; k < 3; ++k) {
        uint32_t index = list[t * 3 + static_cast<size_t>(k)];
        order[fill[cell]++] = index;
        const Vector3& p = vertices_[index];
        cellLo[cell] = {std::min(cellLo[cell].x, p.x), std::min(cellLo[cell].y, p.y), std::min(cellLo[cell].z, p.z)};
        cellHi[cell] = {std::max(cellHi[cell].x, p.x), std::max(cellHi[cell].y, p.y), std::max(cellHi[cell].z, p.z)};
      }
    }
    for (size_t c = 0; c < perCell.size(); ++c) {
      // Empty cells yield no chunk, so a chunk's number is not its cell's number.
      if (perCell[c] == 0) continue;
      out.push_back(Chunk{start[c], perCell[c] * 3, Bounds{(cellLo[c] + cellHi[c]) * 0.5f, (cellHi[c] - cellLo[c]) * 0.5f}});
    }
  }
}

}  // namespace vk::engine
