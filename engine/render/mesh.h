#pragma once
// Triangle meshes: vertex positions with optional normals, texture coordinates and colours, and one index
// list per sub-mesh (each sub-mesh takes the renderer's material of the same index). Front faces wind
// clockwise seen from the front, so Cross(b - a, c - a) is the outward normal of triangle (a, b, c).
// The data lives on the CPU; a copy goes to the GPU the first time the mesh is drawn and again after
// every change, only while a GL context exists.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/core/bounds.h"
#include "engine/render/color.h"

namespace vk::engine {

class MeshError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& UV() const { return uv_; }
  const std::vector<Color>& Colors() const { return colors_; }
  size_t VertexCount() const { return vertices_.size(); }

  // Throws MeshError when an index already set would point past the new vertices. Attribute arrays of
  // another length are dropped, since they no longer describe these vertices.
  void SetVertices(std::vector<Vector3> vertices);
  // Each is empty or has one entry per vertex; anything else throws MeshError.
  void SetNormals(std::vector<Vector3> normals);
  void SetUV(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);

  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  // Three indices per triangle, each below the vertex count; otherwise throws MeshError.
  void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
  const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
  size_t TriangleCount() const;

  // Smooth normals: each vertex takes the area-weighted mean of the faces that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  // Local bounds of the vertices (kept current by every change of vertices).
  const Bounds& GetBounds() const { return bounds_; }

  void Clear();
  // Changes with every edit; the GPU copy is refreshed when it differs.
  uint64_t Version() const { return version_; }

  // A piece of a sub-mesh that cameras cull on their own. A sub-mesh of more than kChunkTriangles
  // triangles (a map's land) is split into a grid of chunks across its two widest axes, by where each
  // triangle's centre lies; smaller ones are one chunk. `first` and `count` count indices in the order
  // the GPU copy keeps them (grouped by chunk); bounds are local and hold the chunk's triangles.
  struct Chunk {
    size_t first = 0;
    size_t count = 0;
    Bounds bounds;
  };
  static constexpr size_t kChunkTriangles = 4096;
  const std::vector<Chunk>& Chunks(int subMesh) const;
  // The indices of one chunk (three per triangle), empty for a chunk that does not exist.
  std::span<const uint32_t> ChunkIndices(int subMesh, int chunk) const;

  // --- used by the renderer; needs a current GL context ---
  // Uploads if needed and draws one sub-mesh, or one chunk of it, as triangles.
  void DrawSubMesh(int subMesh) const;
  void DrawChunk(int subMesh, int chunk) const;

 private:
  struct Gpu;
  void Touch() { ++version_; }
  void Upload() const;
  bool Bind() const;
  void BuildChunks() const;

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  Bounds bounds_;
  uint64_t version_ = 1;
  mutable std::unique_ptr<Gpu> gpu_;
  // Chunks of each sub-mesh and, for split ones, their indices grouped by chunk; built for chunksVersion_.
  mutable std::vector<std::vector<Chunk>> chunks_;
  mutable std::vector<std::vector<uint32_t>> chunkOrder_;
  mutable uint64_t chunksVersion_ = 0;
};

}  // namespace vk::engine
