/*
 * Turns a triangle mesh into the Bullet shape of a static collider, and saves or reloads the slow
 * part of that work as bytes. Bake checks a mesh, builds its tree and edge table, and writes them
 * behind a header. The constructor that takes baked bytes checks the header, then reads the same
 * fields in the same order. Either way the result is one BulletMesh, which MakeShape builds on
 * first need and wraps with the collider's scale. SetMesh drops it, so the next shape comes from
 * the new triangles.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/physics/bounds.h"
#include "engine/physics/grid_triangle_mesh_shape.h"
#include "engine/physics/scaled_mesh_shape.h"

namespace vk::engine {

namespace {

// ---------------------------------------------------------------- baked bytes
// "VKBM", version, the mesh's fingerprint, the checksum of what follows, then the tree (bounds,
// quantisation, nodes, subtree headers) and the inner-edge table, little-endian as the machine is.

constexpr uint32_t kBakedMagic = 0x4d424b56;  // "VKBM"
// Must be raised whenever the order or width of the written fields changes, or old bytes would be
// read by the wrong layout.
constexpr uint32_t kBakedVersion = 1;
constexpr size_t kBakedHeader = 4 + 4 + 8 + 8;

// A fast 64-bit hash over whole words, the tail byte by byte.
uint64_t Hash(const void* data, size_t size, uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // Each word is copied out with memcpy because the data need not be aligned to 8 bytes. For 12
  // bytes the loop takes one word and leaves four bytes to the tail loop.
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    // A product carries bits only upward; the shift brings the high bits back down so that they
    // affect the low ones of the next round.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// Chains the two arrays through one hash, the vertices' result seeding the indices'. It covers the
// raw bits, so a changed vertex, index or triangle order counts as another mesh.
uint64_t Fingerprint(const TriangleMesh& mesh) {
  uint64_t h = 0xcbf29ce484222325ull ^ (mesh.vertices.size() * 31 + mesh.indices.size());
  h = Hash(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3), h);
  return Hash(mesh.indices.data(), mesh.indices.size() * sizeof(int32_t), h);
}

class Writer {
 public:
  template <typename T>
  void Put(const T& v) {
    // Copies the value's memory as it stands, so callers pass single numbers: a struct with
    // padding would bring in undefined bytes and two bakes could differ.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void Put(const btVector3& v) {
    for (int k = 0; k < 4; ++k) Put(static_cast<float>(v.m_floats[k]));
  }
  std::vector<uint8_t> bytes;
};

// A cursor over bytes it does not own. at_ never passes the end, so the subtraction in the size
// checks cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  T Get() {
    if (bytes_.size() - at_ < sizeof(T)) Fail("ends early");
    T v;
    std::memcpy(&v, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  btVector3 Vector() {
    btVector3 v;
    for (int k = 0; k < 4; ++k) v.m_floats[k] = Get<float>();
    return v;
  }
  // A count of records of `size` bytes each that the rest of the bytes can hold.
  uint32_t Count(size_t size) {
    uint32_t n = Get<uint32_t>();
    // Dividing what is left avoids the overflow that multiplying n by size could bring. With 100
    // bytes left and 20-byte records, 5 passes and 6 fails, before anything is allocated for them.
    if (n > (bytes_.size() - at_) / size) Fail("counts more records than it holds");
    return n;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  [[noreturn]] static void Fail(const std::string& why) { throw std::invalid_argument("baked mesh collider: " + why); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Bullet's tree with its inner arrays written out and read back field by field (its own in-place
// serialisation writes addresses, so two runs would differ).
class BakedTree : public btOptimizedBvh {
 public:
  // The tree is a plain btOptimizedBvh, whose protected fields a derived class may not name
  // directly. Member pointers taken through BakedTree reach them without a cast or a copy.
  static void Write(const btOptimizedBvh& tree, Writer& out) {
    if (!(tree.*(&BakedTree::m_useQuantization))) Reader::Fail("the tree is not quantised");
    out.Put(tree.*(&BakedTree::m_bvhAabbMin));
    out.Put(tree.*(&BakedTree::m_bvhAabbMax));
    out.Put(tree.*(&BakedTree::m_bvhQuantization));
    out.Put(static_cast<int32_t>(tree.*(&BakedTree::m_curNodeIndex)));
    out.Put(static_cast<int32_t>(tree.*(&BakedTree::m_traversalMode)));
    const QuantizedNodeArray& nodes = tree.*(&BakedTree::m_quantizedContiguousNodes);
    const int used = tree.*(&BakedTree::m_curNodeIndex);
    // The array is allocated larger than the tree needs, so both its size and the nodes in use are
    // written, but records only for the latter.
    out.Put(static_cast<uint32_t>(nodes.size()));
    out.Put(static_cast<uint32_t>(used));
    for (int i = 0; i < used; ++i) {
      const btQuantizedBvhNode& n = nodes[i];
      for (int k = 0; k < 3; ++k) out.Put(n.m_quantizedAabbMin[k]);
      for (int k = 0; k < 3; ++k) out.Put(n.m_quantizedAabbMax[k]);
      out.Put(static_cast<int32_t>(n.m_escapeIndexOrTriangleIndex));
    }
    const BvhSubtreeInfoArray& headers = tree.*(&BakedTree::m_SubtreeHeaders);
    out.Put(static_cast<uint32_t>(headers.size()));
    for (int i = 0; i < headers.size(); ++i) {
      const btBvhSubtreeInfo& h = headers[i];
      for (int k = 0; k < 3; ++k) out.Put(h.m_quantizedAabbMin[k]);
      for (int k = 0; k < 3; ++k) out.Put(h.m_quantizedAabbMax[k]);
      out.Put(static_cast<int32_t>(h.m_rootNodeIndex));
      out.Put(static_cast<int32_t>(h.m_subtreeSize));
    }
  }

  // Checks every index the queries follow, so damaged bytes cannot send a walk outside the arrays.
  void Read(Reader& in, size_t triangles) {
    m_useQuantization = true;
    m_bvhAabbMin = in.Vector();
    m_bvhAabbMax = in.Vector();
    m_bvhQuantization = in.Vector();
    m_curNodeIndex = in.Get<int32_t>();
    const int32_t mode = in.Get<int32_t>();
    if (mode < TRAVERSAL_STACKLESS || mode > TRAVERSAL_RECURSIVE) Reader::Fail("unknown traversal mode");
    m_traversalMode = static_cast<btTraversalMode>(mode);
    const uint32_t size = in.Get<uint32_t>();
    // A node record is six 2-byte bounds and a 4-byte index, 16 bytes.
    const uint32_t used = in.Count(16);
    // Bounds the array before it is resized: a mesh of 10 triangles may ask for at most 22 nodes.
    if (used > size || static_cast<int64_t>(used) != m_curNodeIndex || size > 2 * triangles + 2) {
      Reader::Fail("node counts do not fit the mesh");
    }
    m_quantizedContiguousNodes.resize(static_cast<int>(size));
    // Slots past the used ones have no record in the bytes, so they are zeroed here.
    std::memset(&m_quantizedContiguousNodes[0], 0, sizeof(btQuantizedBvhNode) * size);
    for (uint32_t i = 0; i < used; ++i) {
      btQuantizedBvhNode& n = m_quantizedContiguousNodes[static_cast<int>(i)];
      for (int k = 0; k < 3; ++k) n.m_quantizedAabbMin[k] = in.Get<unsigned short>();
      for (int k = 0; k < 3; ++k) n.m_quantizedAabbMax[k] = in.Get<unsigned short>();
      n.m_escapeIndexOrTriangleIndex = in.Get<int32_t>();
      // Bullet keeps both meanings in one integer: zero or more is a leaf's part and triangle,
      // negative is the number of nodes to skip. The skip may land exactly on the end: with 7
      // nodes used, node 4 may skip 3 but not 4. A skip of zero would never advance the walk.
      if (n.isLeafNode()) {
        if (n.getPartId() != 0 || static_cast<size_t>(n.getTriangleIndex()) >= triangles) Reader::Fail("a leaf names no triangle of the mesh");
      } else if (n.getEscapeIndex() <= 0 || static_cast<int64_t>(i) + n.getEscapeIndex() > used) {
        Reader::Fail("a node escapes past the tree");
      }
    }
    const uint32_t headers = in.Count(20);
    m_SubtreeHeaders.resize(static_cast<int>(headers));
    for (uint32_t i = 0; i < headers; ++i) {
      btBvhSubtreeInfo& h = m_SubtreeHeaders[static_cast<int>(i)];
      for (int k = 0; k < 3; ++k) h.m_quantizedAabbMin[k] = in.Get<unsigned short>();
      for (int k = 0; k < 3; ++k) h.m_quantizedAabbMax[k] = in.Get<unsigned short>();
      h.m_rootNodeIndex = in.Get<int32_t>();
      h.m_subtreeSize = in.Get<int32_t>();
      // Added in 64 bits, since two large 32-bit values could overflow and pass as a small sum.
      if (h.m_rootNodeIndex < 0 || h.m_subtreeSize <= 0 || static_cast<int64_t>(h.m_rootNodeIndex) + h.m_subtreeSize > used) {
        Reader::Fail("a subtree lies outside the tree");
      }
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
  }
};

// Each entry takes 20 bytes, the record size ReadEdges gives to Count. Walking by index gives the
// entries in insertion order.
void WriteEdges(const btTriangleInfoMap& edges, Writer& out) {
  out.Put(static_cast<uint32_t>(edges.size()));
  for (int i = 0; i < edges.size(); ++i) {
    const btTriangleInfo& info = *edges.getAtIndex(i);
    out.Put(static_cast<int32_t>(edges.getKeyAtIndex(i).getUid1()));
    out.Put(static_cast<int32_t>(info.m_flags));
    out.Put(static_cast<float>(info.m_edgeV0V1Angle));
    out.Put(static_cast<float>(info.m_edgeV1V2Angle));
    out.Put(static_cast<float>(info.m_edgeV2V0Angle));
  }
}

// Inserted in the order they were written, the table comes out as it was built.
void ReadEdges(Reader& in, size_t triangles, btTriangleInfoMap& edges) {
  const uint32_t count = in.Count(20);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t key = in.Get<int32_t>();
    // The mesh is a single part numbered 0, so Bullet's key for a triangle is just the triangle's
    // number.
    if (key < 0 || static_cast<size_t>(key) >= triangles) Reader::Fail("an edge entry names no triangle of the mesh");
    btTriangleInfo info;
    info.m_flags = in.Get<int32_t>();
    info.m_edgeV0V1Angle = in.Get<float>();
    info.m_edgeV1V2Angle = in.Get<float>();
    info.m_edgeV2V0Angle = in.Get<float>();
    edges.insert(btHashInt(key), info);
  }
}

}  // namespace

// Members are built in the order declared and destroyed in reverse: array reads the mesh, and
// shape points at array and tree, so shape must go before them. It is held by shared_ptr and never
// moved, which keeps those addresses valid.
struct MeshCollider::BulletMesh {
  std::shared_ptr<const TriangleMesh> mesh;  // keeps the arrays Bullet points into alive
  btTriangleIndexVertexArray array;
  std::unique_ptr<BakedTree> tree;  // a loaded tree, which the shape does not own; outlives the shape
  std::unique_ptr<GridTriangleMeshShape> shape;
  // Which triangle edges are inside the surface: contacts there get the face's normal, so a wheel
  // rolling across the mesh does not bump on the seams between triangles.
  btTriangleInfoMap edges;

  explicit BulletMesh(std::shared_ptr<const TriangleMesh> m) : mesh(std::move(m)), array(Array(*mesh)) {
    shape = std::make_unique<GridTriangleMeshShape>(&array);
    // Fills the table from the finished shape and also attaches it to the shape, which the loading
    // constructor has to do itself.
    btGenerateInternalEdgeInfo(shape.get(), &edges);
  }

  BulletMesh(std::shared_ptr<const TriangleMesh> m, Reader& in) : mesh(std::move(m)), array(Array(*mesh)) {
    tree = std::make_unique<BakedTree>();
    // The tree comes before the edges, as Bake writes them; the reader only moves forward.
    tree->Read(in, mesh->TriangleCount());
    ReadEdges(in, mesh->TriangleCount(), edges);
    if (!in.AtEnd()) Reader::Fail("has bytes after its edge table");
    shape = std::make_unique<GridTriangleMeshShape>(&array, tree.get());
    shape->setTriangleInfoMap(&edges);
  }

  static btTriangleIndexVertexArray Array(const TriangleMesh& m) {
    // Bullet keeps these pointers and copies nothing. Its interface takes them non-const, hence
    // the casts. The strides are in bytes: 12 from one triangle's indices to the next.
    return btTriangleIndexVertexArray(static_cast<int>(m.TriangleCount()), const_cast<int*>(m.indices.data()),
                                      3 * static_cast<int>(sizeof(int32_t)), static_cast<int>(m.vertices.size()),
                                      const_cast<float*>(&m.vertices.data()->x), static_cast<int>(sizeof(Vector3)));
  }
};

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) { SetMesh(std::move(mesh)); }

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh, std::span<const uint8_t> baked) {
  SetMesh(std::move(mesh));
  Reader in(baked);
  if (in.Get<uint32_t>() != kBakedMagic) Reader::Fail("not baked bytes");
  if (in.Get<uint32_t>() != kBakedVersion) Reader::Fail("baked by another version");
  const uint64_t fingerprint = in.Get<uint64_t>();
  const uint64_t checksum = in.Get<uint64_t>();
  // The four reads above have thrown if fewer than kBakedHeader bytes were given, so the
  // subtraction cannot wrap.
  if (Hash(baked.data() + kBakedHeader, baked.size() - kBakedHeader, 0) != checksum) Reader::Fail("damaged (checksum)");
  // Returning here leaves bulletMesh_ empty, and MakeShape then builds it from the triangles.
  if (!mesh_ || mesh_->TriangleCount() == 0 || fingerprint != Fingerprint(*mesh_)) return;
  bulletMesh_ = std::make_shared<BulletMesh>(mesh_, in);
  baked_ = true;
}

MeshCollider::MeshCollider(const MeshCollider& other)
    : Behaviour(other),
      mesh_(other.mesh_),
      localCenter_(other.localCenter_),
      localExtents_(other.localExtents_),
      bulletMesh_(other.bulletMesh_) {}

// The shape made from the Bullet mesh must leave the world before the mesh goes.
MeshCollider::~MeshCollider() { Detach(); }

void MeshCollider::Check(const TriangleMesh& mesh) {
  if (mesh.indices.size() % 3 != 0) {
    throw std::invalid_argument("mesh collider: " + std::to_string(mesh.indices.size()) + " indices are not whole triangles");
  }
  if (mesh.TriangleCount() > kMaxTriangles) {
    throw std::invalid_argument("mesh collider: " + std::to_string(mesh.TriangleCount()) +
                                " triangles are more than one mesh can hold (" + std::to_string(kMaxTriangles) +
                                "); split it into several colliders");
  }
  for (int32_t index : mesh.indices) {
    // With no vertices, every index is refused.
    if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) {
      throw std::invalid_argument("mesh collider: index " + std::to_string(index) + " is outside the " +
                                  std::to_string(mesh.vertices.size()) + " vertices");
    }
  }
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  // Checked before anything changes, so a throw leaves the collider with its old mesh. A null mesh
  // is allowed and empties it.
  if (mesh) Check(*mesh);
  // The old Bullet mesh may still be in the world: leave it before the mesh goes.
  bool joined = AttachedRigidBody() != nullptr || IsActiveAndEnabled();
  if (joined) Detach();
  mesh_ = std::move(mesh);
  bulletMesh_.reset();
  baked_ = false;
  localCenter_ = Vector3::Zero();
  localExtents_ = Vector3::Zero();
  if (mesh_ && !mesh_->vertices.empty()) {
    // Starts at the first vertex, not at the origin, which would otherwise be drawn into the box.
    // Vertices that no triangle uses count too.
    Bounds b{mesh_->vertices.front(), Vector3::Zero()};
    for (const Vector3& v : mesh_->vertices) b.Encapsulate(v);
    localCenter_ = b.center;
    localExtents_ = b.extents;
  }
  if (joined) Reattach();
}

std::vector<uint8_t> MeshCollider::Bake(const TriangleMesh& mesh) {
  Check(mesh);
  if (mesh.TriangleCount() == 0) throw std::invalid_argument("mesh collider: nothing to bake in a mesh without triangles");
  auto copy = std::make_shared<TriangleMesh>(mesh);
  BulletMesh built(copy);
  // Written apart from the header because the header holds its checksum.
  Writer body;
  BakedTree::Write(*built.shape->getOptimizedBvh(), body);
  WriteEdges(built.edges, body);
  Writer out;
  out.Put(kBakedMagic);
  out.Put(kBakedVersion);
  out.Put(Fingerprint(mesh));
  out.Put(Hash(body.bytes.data(), body.bytes.size(), 0));
  out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
  return out.bytes;
}

BulletPtr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale) const {
  if (!mesh_ || mesh_->TriangleCount() == 0) return nullptr;
  // Kept for later calls; a copy of this collider shares it only if it was made after this point.
  if (!bulletMesh_) bulletMesh_ = std::make_shared<BulletMesh>(mesh_);
  // The sign is dropped: a scale of (-2, 1, 1) gives the same shape as (2, 1, 1).
  btVector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  // The scale lives in this wrapper, so differently scaled copies can use one tree.
  return BulletPtr<btCollisionShape>(new ScaledMeshShape(bulletMesh_->shape.get(), s));
}

}  // namespace vk::engine
