/*
 * Collects materials, meshes and nodes in memory and writes them as one binary glTF file. The Add
 * methods return indices that later calls refer to, so a material comes before the meshes using it
 * and a parent before its children. Write then builds the tinygltf model in that order, packing
 * all geometry into a single buffer through AddView and describing it through AddAccessor. X is
 * negated in positions, normals and translations alike. Quantised meshes are stored as small
 * integers relative to their bounds, and each node's translation and scale undo that.
 */
#include "content/gltf/gltf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <tiny_gltf.h>

namespace vk::content {
namespace {

// Appends raw bytes to the single buffer, 4-byte aligned, and returns the new buffer view.
int AddView(tinygltf::Model& model, const void* data, size_t bytes, int target, size_t stride = 0) {
  auto& buffer = model.buffers[0].data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  // Taken after the padding, which belongs to no view: after 6 bytes of short indices the next
  // view starts at 8, and the first keeps its length of 6.
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  // 0 means tightly packed. Only the quantised attributes need a stride, because they carry a
  // padding component.
  view.byteStride = stride;
  const auto* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

// Empty `min` and `max` leave the bounds out; glTF demands them for positions only. Callers that
// store normalised integers set the flag on the last accessor right after this call.
int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count,
                std::vector<double> min = {}, std::vector<double> max = {}) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = componentType;
  a.type = type;
  a.count = count;
  a.minValues = std::move(min);
  a.maxValues = std::move(max);
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size() - 1);
}

int AddVec3(tinygltf::Model& model, const std::vector<std::array<float, 3>>& values, bool withBounds) {
  std::vector<float> flat;
  flat.reserve(values.size() * 3);
  // Starting from the opposite extremes lets the first value replace both. The bounds are taken
  // after mirroring: x values 1 and 3 give -3 and -1.
  std::vector<double> lo(3, std::numeric_limits<double>::max()), hi(3, std::numeric_limits<double>::lowest());
  for (const auto& v : values) {
    float m[3] = {-v[0], v[1], v[2]};  // mirror X into glTF's right-handed axes
    for (int k = 0; k < 3; ++k) {
      flat.push_back(m[k]);
      lo[static_cast<size_t>(k)] = std::min(lo[static_cast<size_t>(k)], static_cast<double>(m[k]));
      hi[static_cast<size_t>(k)] = std::max(hi[static_cast<size_t>(k)], static_cast<double>(m[k]));
    }
  }
  int view = AddView(model, flat.data(), flat.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
  if (!withBounds) return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, values.size());
  return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, values.size(), lo, hi);
}

// Where a quantised mesh's positions sit: per axis the centre and half the extent (mirrored axes).
struct Frame {
  // The defaults change nothing when applied, which is what exact meshes rely on.
  std::array<float, 3> centre{0, 0, 0};
  std::array<float, 3> half{1, 1, 1};
};

// Mirrors before measuring, so the frame fits the stored axes: x from 1 to 3 gives centre -2 and
// half 1.
Frame BoundsOf(const std::vector<std::array<float, 3>>& values) {
  Frame f;
  if (values.empty()) return f;
  std::array<float, 3> lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  std::array<float, 3> hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const auto& v : values) {
    float m[3] = {-v[0], v[1], v[2]};
    for (size_t k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], m[k]);
      hi[k] = std::max(hi[k], m[k]);
    }
  }
  for (size_t k = 0; k < 3; ++k) {
    f.centre[k] = (lo[k] + hi[k]) * 0.5f;
    // A flat mesh has no extent along one axis. The floor avoids a division by zero when packing
    // and a node scale of zero, which could not be inverted for the normals.
    f.half[k] = std::max((hi[k] - lo[k]) * 0.5f, 1e-4f);
  }
  return f;
}

// The clamp matters because rounding in the caller can land just above 1, which would not fit the
// short. The range is symmetric, so -32768 never occurs; 0.5 becomes 16384.
int16_t Snorm16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
// The same for bytes, from -127 to 127: 0.5 becomes 64.
int8_t Snorm8(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

// Positions as normalised shorts, 8 bytes a vertex (the fourth short pads to the 4-byte stride).
int AddQuantizedPositions(tinygltf::Model& model, const std::vector<std::array<float, 3>>& values, const Frame& f) {
  std::vector<int16_t> packed;
  packed.reserve(values.size() * 4);
  // Bounds of a normalised accessor are given in the stored integers, not in the decoded floats,
  // so the search starts from the limits of Snorm16.
  std::vector<double> lo(3, 32767), hi(3, -32767);
  for (const auto& v : values) {
    float m[3] = {-v[0], v[1], v[2]};
    for (size_t k = 0; k < 3; ++k) {
      // With centre -2 and half 1, a mirrored x of -1 is stored as 32767, -2 as 0 and -3 as
      // -32767.
      int16_t q = Snorm16((m[k] - f.centre[k]) / f.half[k]);
      packed.push_back(q);
      lo[k] = std::min(lo[k], static_cast<double>(q));
      hi[k] = std::max(hi[k], static_cast<double>(q));
    }
    packed.push_back(0);
  }
  int view = AddView(model, packed.data(), packed.size() * sizeof(int16_t), TINYGLTF_TARGET_ARRAY_BUFFER, 8);
  int a = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_TYPE_VEC3, values.size(), lo, hi);
  // Tells readers to divide by 32767, which brings the values back to -1..1 for the node to scale.
  model.accessors.back().normalized = true;
  return a;
}

// Unit normals as normalised bytes, 4 bytes a vertex. The node's scale stretches the positions; the
// normals are stored already squeezed by it so that the usual inverse-transpose brings them back.
int AddQuantizedNormals(tinygltf::Model& model, const std::vector<std::array<float, 3>>& values, const Frame& f) {
  std::vector<int8_t> packed;
  packed.reserve(values.size() * 4);
  for (const auto& v : values) {
    // With half extents 2,1,1 the mirrored normal -0.6,0.8,0 becomes -1.2,0.8,0. A reader's
    // inverse-transpose divides x by 2 again and restores the direction; the length is normalised
    // on both sides.
    float m[3] = {-v[0] * f.half[0], v[1] * f.half[1], v[2] * f.half[2]};
    float len = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    // A zero normal stays zero instead of dividing by zero.
    if (len < 1e-12f) len = 1.0f;
    for (float c : m) packed.push_back(Snorm8(c / len));
    packed.push_back(0);
  }
  int view = AddView(model, packed.data(), packed.size(), TINYGLTF_TARGET_ARRAY_BUFFER, 4);
  int a = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_TYPE_VEC3, values.size());
  model.accessors.back().normalized = true;
  return a;
}

}  // namespace

int GltfWriter::AddMaterial(const GltfMaterial& material) {
  materials_.push_back(material);
  return static_cast<int>(materials_.size() - 1);
}

// Checks everything before storing, so a rejected mesh leaves the writer unchanged. `exact` keeps
// this mesh's positions and normals as floats even when the writer quantises.
int GltfWriter::AddMesh(const GltfMeshData& mesh, bool exact) {
  const size_t n = mesh.positions.size();
  if (!mesh.normals.empty() && mesh.normals.size() != n) throw GltfError("mesh \"" + mesh.name + "\": one normal per position");
  if (!mesh.colors.empty() && mesh.colors.size() != n) throw GltfError("mesh \"" + mesh.name + "\": one colour per position");
  for (const auto& p : mesh.primitives) {
    if (p.indices.size() % 3 != 0) throw GltfError("mesh \"" + mesh.name + "\": indices must make whole triangles");
    for (uint32_t i : p.indices) {
      if (i >= n) throw GltfError("mesh \"" + mesh.name + "\": an index points past the positions");
    }
    // Materials must therefore be added before the meshes that name them.
    if (p.material < 0 || static_cast<size_t>(p.material) >= materials_.size()) {
      throw GltfError("mesh \"" + mesh.name + "\": unknown material");
    }
  }
  meshes_.push_back(mesh);
  // Runs parallel to `meshes_`: the same index must mean the same mesh in both.
  exact_.push_back(exact);
  return static_cast<int>(meshes_.size() - 1);
}

int GltfWriter::AddNode(const std::string& name, int mesh, std::array<float, 3> translation, int parent) {
  // A parent has to exist already, which also rules out cycles and a node being its own parent. A
  // negative parent makes a root.
  if (parent >= static_cast<int>(nodes_.size())) throw GltfError("node \"" + name + "\": its parent comes later");
  nodes_.push_back(Node{name, mesh, translation, parent});
  return static_cast<int>(nodes_.size() - 1);
}

// Leaves the writer's own lists untouched. Meshes are handled before nodes because the nodes need
// the frames computed there.
void GltfWriter::Write(const std::filesystem::path& file) const {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "vellimorsk-content";
  // AddView appends to buffer 0, so it has to exist before the first mesh.
  model.buffers.resize(1);
  bool unlitUsed = false;
  for (const auto& m : materials_) {
    tinygltf::Material g;
    g.name = m.name;
    g.pbrMetallicRoughness.baseColorFactor = {m.color[0], m.color[1], m.color[2], m.color[3]};
    g.pbrMetallicRoughness.metallicFactor = 0.0;
    g.pbrMetallicRoughness.roughnessFactor = 0.9;
    g.emissiveFactor = {m.emissive[0], m.emissive[1], m.emissive[2]};
    g.doubleSided = m.doubleSided;
    if (m.transparent) g.alphaMode = "BLEND";
    if (m.unlit) {
      // The extension has no properties; the empty object alone switches it on. It is listed as
      // used but not required, so a reader without it falls back to the lit values above.
      g.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
      unlitUsed = true;
    }
    model.materials.push_back(g);
  }
  if (unlitUsed) model.extensionsUsed.push_back("KHR_materials_unlit");
  if (quantized_ && !meshes_.empty()) {
    model.extensionsUsed.push_back("KHR_mesh_quantization");
    // Required, unlike unlit: a reader that does not know the extension cannot accept integer
    // positions.
    model.extensionsRequired.push_back("KHR_mesh_quantization");
  }
  // One frame per mesh, found by mesh index; exact meshes keep the default.
  std::vector<Frame> frames(meshes_.size());
  for (size_t m = 0; m < meshes_.size(); ++m) {
    const auto& mesh = meshes_[m];
    tinygltf::Mesh g;
    g.name = mesh.name;
    int position, normal = -1;
    const bool quantize = quantized_ && !exact_[m];
    if (quantize) {
      frames[m] = BoundsOf(mesh.positions);
      position = AddQuantizedPositions(model, mesh.positions, frames[m]);
      if (!mesh.normals.empty()) normal = AddQuantizedNormals(model, mesh.normals, frames[m]);
    } else {
      position = AddVec3(model, mesh.positions, true);
      if (!mesh.normals.empty()) normal = AddVec3(model, mesh.normals, false);
    }
    // With 65535 vertices the highest index is 65534, so 65535, which glTF reserves as the restart
    // value, never appears. This depends on the writer's setting alone, so exact meshes get short
    // indices too.
    const bool shortIndices = quantized_ && mesh.positions.size() <= 65535;
    int color = -1;
    if (!mesh.colors.empty()) {
      // Four bytes a vertex, already aligned without padding; the normalised flag makes 255 read
      // as 1.0.
      int view = AddView(model, mesh.colors.data(), mesh.colors.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
      color = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, mesh.colors.size());
      model.accessors.back().normalized = true;
    }
    // All primitives of a mesh share its vertex accessors and add only their own indices.
    for (const auto& p : mesh.primitives) {
      tinygltf::Primitive prim;
      prim.attributes["POSITION"] = position;
      if (normal >= 0) prim.attributes["NORMAL"] = normal;
      if (color >= 0) prim.attributes["COLOR_0"] = color;
      if (shortIndices) {
        // Narrowing loses nothing, since AddMesh made sure that every index is below the vertex
        // count.
        std::vector<uint16_t> narrow(p.indices.begin(), p.indices.end());
        int view = AddView(model, narrow.data(), narrow.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        prim.indices = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, p.indices.size());
      } else {
        int view = AddView(model, p.indices.data(), p.indices.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        prim.indices = AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, p.indices.size());
      }
      prim.material = p.material;
      prim.mode = TINYGLTF_MODE_TRIANGLES;
      g.primitives.push_back(prim);
    }
    model.meshes.push_back(g);
  }
  tinygltf::Scene scene;
  scene.name = "Scene";
  // Sized up front, so indices match `nodes_` and the reference `g` stays valid through the loop.
  model.nodes.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    tinygltf::Node& g = model.nodes[i];
    g.name = n.name;
    g.mesh = n.mesh;
    std::array<double, 3> t = {-n.translation[0], n.translation[1], n.translation[2]};
    // The frame's centre joins the translation and its half extents become the scale. For a node
    // at x = 5 with centre -2 and half 1, t is -7; a vertex at x = 1, stored as full scale, lands
    // at -6, the mirror of 5 + 1.
    if (quantized_ && n.mesh >= 0 && !exact_[static_cast<size_t>(n.mesh)]) {
      const Frame& f = frames[static_cast<size_t>(n.mesh)];
      for (size_t k = 0; k < 3; ++k) t[k] += f.centre[k];
      g.scale = {f.half[0], f.half[1], f.half[2]};
    }
    // A zero translation is glTF's default and is left out.
    if (t[0] != 0.0 || t[1] != 0.0 || t[2] != 0.0) g.translation = {t[0], t[1], t[2]};
    // Children would inherit the scale and the shifted centre. The test does not look at `exact_`,
    // so with quantising on any parent that has a mesh is refused.
    if (quantized_ && n.parent >= 0 && nodes_[static_cast<size_t>(n.parent)].mesh >= 0) {
      throw GltfError("node \"" + n.name + "\": a quantised mesh's node has no children");
    }
    if (n.parent < 0) {
      // A glTF scene lists only its roots; the other nodes are reached through their parents.
      scene.nodes.push_back(static_cast<int>(i));
    } else {
      model.nodes[static_cast<size_t>(n.parent)].children.push_back(static_cast<int>(i));
    }
  }
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  tinygltf::TinyGLTF gltf;
  std::filesystem::create_directories(file.parent_path());
  // The flags mean, in order: images not embedded, buffers embedded, no pretty printing, binary
  // container. JSON and geometry thus end up in one file.
  if (!gltf.WriteGltfSceneToFile(&model, file.string(), false, true, false, true)) {
    throw GltfError("cannot write " + file.string());
  }
}

}  // namespace vk::content
