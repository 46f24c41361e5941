/*
 * Reads a glTF file into materials and nodes, each node with its own mesh where it has one.
 * tinygltf parses the file; Read then copies what it needs out of the parsed model, fetching
 * vertex and index data through Access, which checks type and bounds before anything is read.
 * Positions, normals and translations are mirrored in X on the way, and a node's scale is worked
 * into its vertices. Problems found on the way are thrown as GltfReadError, so a caller never gets
 * a half-filled result.
 */
#include "engine/render/gltf_mesh_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include <tiny_gltf.h>

namespace vk::engine {
namespace {

// A checked window on an accessor's elements: element i starts at data + i * stride, in bytes. It
// borrows the model's buffer, so it must not outlive the model.
struct View {
  const unsigned char* data = nullptr;
  size_t stride = 0;
  size_t count = 0;
};

const tinygltf::Accessor& AccessorAt(const tinygltf::Model& model, int index, const std::string& where) {
  // The sign is tested first, since a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) throw GltfReadError(where + ": no such accessor");
  return model.accessors[static_cast<size_t>(index)];
}

// The elements of accessor `index`, which must be of `type` with one of `components`; every element
// read lies inside its buffer, whatever the file's offsets, strides and counts say.
View Access(const tinygltf::Model& model, int index, int type, std::initializer_list<int> components,
            const std::string& where) {
  const auto& a = AccessorAt(model, index, where);
  const std::string named = where + ": accessor " + std::to_string(index);
  if (a.type != type) throw GltfReadError(named + " has the wrong type");
  if (std::find(components.begin(), components.end(), a.componentType) == components.end()) {
    throw GltfReadError(named + " has the wrong component type");
  }
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
    throw GltfReadError(named + " has no buffer view");
  }
  const auto& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= model.buffers.size()) {
    throw GltfReadError(named + ": its buffer view names no buffer");
  }
  const auto& b = model.buffers[static_cast<size_t>(v.buffer)];
  // The bytes one element really takes, for example 6 for three shorts, even where the file pads
  // each to a stride of 8.
  const size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                                             tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
  // A stride of 0 in the file means that the elements are tightly packed.
  const size_t stride = v.byteStride != 0 ? v.byteStride : element;
  if (stride < element) throw GltfReadError(named + " has elements longer than their stride");
  const size_t size = b.data.size();
  // The second test subtracts only after the first has shown that byteOffset fits, so the unsigned
  // subtraction cannot wrap.
  if (v.byteOffset > size || a.byteOffset > size - v.byteOffset) throw GltfReadError(named + " reaches past its buffer");
  // The last element needs only its own bytes, not a whole stride. Three elements of 12 bytes at
  // stride 16 need 2 * 16 + 12 = 44: with 44 left, (44 - 12) / 16 = 2 allows them, with 43 the
  // quotient is 1 and they are refused.
  const size_t offset = v.byteOffset + a.byteOffset;
  // Checked as divisions so that no product can wrap.
  if (a.count > 0 && (size - offset < element || (a.count - 1) > (size - offset - element) / stride)) {
    throw GltfReadError(named + " reaches past its buffer");
  }
  return {b.data.data() + offset, stride, a.count};
}

float ReadFloat(const unsigned char* p) {
  float f;
  // Copied rather than read through a cast pointer, as the file's offsets need not be aligned for
  // a float.
  std::memcpy(&f, p, sizeof f);
  return f;
}

// One component of a vector attribute: floats as they are, integers (KHR_mesh_quantization) as their
// value, normalised ones mapped to -1..1 or 0..1.
float ReadComponent(const unsigned char* p, int type, bool normalized, const std::string& where) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return ReadFloat(p);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      // The signed range has one more value below zero than above: -32768 / 32767 falls just under
      // -1, and the max brings it back.
      return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      int8_t v = static_cast<int8_t>(p[0]);
      return normalized ? std::max(static_cast<float>(v) / 127.0f, -1.0f) : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? static_cast<float>(p[0]) / 255.0f : static_cast<float>(p[0]);
    default: throw GltfReadError(where + ": a vector attribute of an unknown component type");
  }
}

}  // namespace

GltfFile GltfFile::Read(const std::filesystem::path& file) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  const std::string name = file.string();
  // The extension alone picks the parser: .glb is the binary container, and every other name is
  // read as JSON text.
  bool ok = name.size() > 4 && name.substr(name.size() - 4) == ".glb" ? loader.LoadBinaryFromFile(&model, &err, &warn, name)
                                                                        : loader.LoadASCIIFromFile(&model, &err, &warn, name);
  if (!ok) throw GltfReadError(name + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")"));
  GltfFile out;
  for (const auto& m : model.materials) {
    GltfMaterialInfo info;
    info.name = m.name;
    const auto& c = m.pbrMetallicRoughness.baseColorFactor;
    // A factor without exactly four values leaves the default colour of GltfMaterialInfo in place.
    if (c.size() == 4) info.color = Color(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3]));
    if (m.emissiveFactor.size() == 3) {
      info.emission = Color(static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                            static_cast<float>(m.emissiveFactor[2]), 1);
    }
    // The extension's presence is enough; its contents are not looked at.
    info.unlit = m.extensions.count("KHR_materials_unlit") != 0;
    info.transparent = m.alphaMode == "BLEND";
    info.doubleSided = m.doubleSided;
    out.materials.push_back(info);
  }
  // glTF lists children under each node, while the result stores each node's parent, so the links
  // are turned round first. With node 0 listing child 2, parents[2] becomes 0; a node that nobody
  // lists keeps -1 and is a root.
  std::vector<int> parents(model.nodes.size(), -1);
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    for (int child : model.nodes[i].children) {
      if (child >= 0 && static_cast<size_t>(child) < parents.size()) parents[static_cast<size_t>(child)] = static_cast<int>(i);
    }
  }
  // Nodes keep the file's order and each adds one entry, so parent indices stay valid in
  // out.nodes. A parent may come after its child.
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    const auto& node = model.nodes[n];
    GltfNodeInfo info;
    info.name = node.name;
    info.parent = parents[n];
    if (node.translation.size() == 3) {
      // Negating X mirrors glTF's right-handed space into a left-handed one. Vertices and normals
      // below must be mirrored the same way, or meshes and their nodes would no longer match.
      info.translation = Vector3(-static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                 static_cast<float>(node.translation[2]));
    }
    // A node's scale (the way quantised positions are brought back to size) goes into the vertices.
    Vector3 scale(1, 1, 1);
    if (node.scale.size() == 3) {
      scale = Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]), static_cast<float>(node.scale[2]));
      // Written as a negated test so that NaN is refused as well as zero; the normals are divided
      // by these values later. Negative scales pass.
      if (!(std::fabs(scale.x) > 0 && std::fabs(scale.y) > 0 && std::fabs(scale.z) > 0)) {
        throw GltfReadError(name + ": node \"" + node.name + "\" has a scale of zero");
      }
    }
    if (node.mesh >= 0 && static_cast<size_t>(node.mesh) >= model.meshes.size()) {
      throw GltfReadError(name + ": node \"" + node.name + "\" names no mesh");
    }
    // A mesh without primitives draws nothing: the node stays, without a mesh.
    if (node.mesh >= 0 && !model.meshes[static_cast<size_t>(node.mesh)].primitives.empty()) {
      const auto& gm = model.meshes[static_cast<size_t>(node.mesh)];
      const std::string where = name + ": mesh \"" + gm.name + "\"";
      // Each node builds its own mesh, even when several name the same glTF mesh, because the
      // node's scale goes into the vertices.
      auto mesh = std::make_shared<Mesh>(gm.name);
      std::vector<Vector3> vertices, normals;
      std::vector<Color> colors;
      std::vector<std::vector<uint32_t>> lists;
      // The accessor read last; -1 before the first primitive. Only the preceding primitive is
      // compared, so accessors in the order A, B, A have A's vertices stored twice.
      int positionAccessor = -1;
      for (const auto& p : gm.primitives) {
        // A mode of -1 means unset and counts as triangles, which is glTF's default.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) throw GltfReadError(where + ": only triangles are read");
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) throw GltfReadError(where + ": a primitive has no POSITION");
        // Our files share one vertex set between a mesh's primitives; others get theirs appended.
        uint32_t base = static_cast<uint32_t>(vertices.size());
        if (pos->second != positionAccessor) {
          positionAccessor = pos->second;
          // Floats, or the integer forms of KHR_mesh_quantization.
          View v = Access(model, pos->second, TINYGLTF_TYPE_VEC3,
                          {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                           TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE},
                          where);
          const auto& pa = model.accessors[static_cast<size_t>(pos->second)];
          const int pt = pa.componentType;
          // Bytes per component, used to step from x to y to z inside one element; the stride
          // steps between elements.
          const size_t ps = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(pt)));
          for (size_t i = 0; i < v.count; ++i) {
            const unsigned char* e = v.data + i * v.stride;
            // A normalised short of 16384 reads as about 0.5, so with a node scale of 4 its x is
            // stored as about -2. The minus is the mirroring, which also reverses each triangle's
            // winding while its index order stays as in the file.
            vertices.emplace_back(-ReadComponent(e, pt, pa.normalized, where) * scale.x,
                                  ReadComponent(e + ps, pt, pa.normalized, where) * scale.y,
                                  ReadComponent(e + 2 * ps, pt, pa.normalized, where) * scale.z);
          }
          if (auto nrm = p.attributes.find("NORMAL"); nrm != p.attributes.end()) {
            View nv = Access(model, nrm->second, TINYGLTF_TYPE_VEC3,
                             {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_COMPONENT_TYPE_BYTE}, where);
            if (nv.count != v.count) throw GltfReadError(where + ": NORMAL and POSITION differ in length");
            const auto& na = model.accessors[static_cast<size_t>(nrm->second)];
            const int nt = na.componentType;
            // Raw integers would not be unit-length directions. Unsigned types are already refused
            // by Access, as they cannot hold negative components.
            if (nt != TINYGLTF_COMPONENT_TYPE_FLOAT && !na.normalized) throw GltfReadError(where + ": integer normals must be normalised");
            const size_t ns = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(nt)));
            for (size_t i = 0; i < nv.count; ++i) {
              const unsigned char* e = nv.data + i * nv.stride;
              // Normals take the inverse of the scale, then length one again.
              Vector3 n(-ReadComponent(e, nt, na.normalized, where) / scale.x, ReadComponent(e + ns, nt, na.normalized, where) / scale.y,
                        ReadComponent(e + 2 * ns, nt, na.normalized, where) / scale.z);
              // With scale (2, 1, 1), a normal of (0.707, 0.707, 0) becomes (-0.354, 0.707, 0),
              // then (-0.447, 0.894, 0) at length one. One too short to normalise is replaced by
              // straight up, which avoids dividing by nearly zero.
              normals.push_back(n.SqrMagnitude() > 1e-12f ? n.Normalized() : Vector3(0, 1, 0));
            }
          }
          if (auto col = p.attributes.find("COLOR_0"); col != p.attributes.end()) {
            const auto& acc = AccessorAt(model, col->second, where);
            // Checked here because Access accepts a single type, and the accessor's own is passed
            // to it below.
            if (acc.type != TINYGLTF_TYPE_VEC3 && acc.type != TINYGLTF_TYPE_VEC4) {
              throw GltfReadError(where + ": COLOR_0 must have three or four components");
            }
            View cv = Access(model, col->second, acc.type,
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_FLOAT}, where);
            if (cv.count != v.count) throw GltfReadError(where + ": COLOR_0 and POSITION differ in length");
            int comps = acc.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
            for (size_t i = 0; i < cv.count; ++i) {
              const unsigned char* e = cv.data + i * cv.stride;
              // Starts as opaque white, so three-component colours get an alpha of 1.
              float c[4] = {1, 1, 1, 1};
              for (int k = 0; k < comps; ++k) {
                if (acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                  c[k] = static_cast<float>(e[k]) / 255.0f;
                } else if (acc.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                  c[k] = ReadFloat(e + 4 * k);
                } else {
                  throw GltfReadError(where + ": COLOR_0 must be bytes or floats");
                }
              }
              colors.emplace_back(c[0], c[1], c[2], c[3]);
            }
          }
        } else {
          base = 0;
        }
        std::vector<uint32_t> indices;
        if (p.indices >= 0) {
          const auto& acc = AccessorAt(model, p.indices, where);
          View iv = Access(model, p.indices, TINYGLTF_TYPE_SCALAR,
                           {TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE},
                           where);
          indices.reserve(iv.count);
          for (size_t i = 0; i < iv.count; ++i) {
            const unsigned char* e = iv.data + i * iv.stride;
            uint32_t value;
            switch (acc.componentType) {
              case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&value, e, 4); break;
              case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, e, 2);
                value = s;
                break;
              }
              case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = e[0]; break;
              default: throw GltfReadError(where + ": indices must be unsigned integers");
            }
            // The file counts from the primitive's own first vertex. When 100 vertices were there
            // before its own were appended, base is 100 and index 5 becomes 105.
            indices.push_back(base + value);
          }
        }
        if (indices.size() % 3 != 0) throw GltfReadError(where + ": indices do not make whole triangles");
        for (uint32_t i : indices) {
          // Tested after base is added, against all vertices so far. The list only grows from
          // here, so an index that passes stays valid.
          if (i >= vertices.size()) throw GltfReadError(where + ": an index points past the vertices");
        }
        lists.push_back(std::move(indices));
        // Pushed once per primitive together with its index list, so entry i is the material of
        // submesh i; it is -1 for a primitive without one.
        info.materials.push_back(p.material);
      }
      // Primitives with their own vertices must all bring normals and colours, or none.
      if (!normals.empty() && normals.size() != vertices.size()) {
        throw GltfReadError(where + ": some primitives have normals and some do not");
      }
      if (!colors.empty() && colors.size() != vertices.size()) {
        throw GltfReadError(where + ": some primitives have COLOR_0 and some do not");
      }
      mesh->SetVertices(std::move(vertices));
      if (!normals.empty()) mesh->SetNormals(std::move(normals));
      if (!colors.empty()) mesh->SetColors(std::move(colors));
      mesh->SetSubMeshCount(static_cast<int>(lists.size()));
      for (size_t i = 0; i < lists.size(); ++i) mesh->SetTriangles(std::move(lists[i]), static_cast<int>(i));
      // Has to follow SetTriangles, as normals are worked out from the triangles' faces.
      if (mesh->Normals().empty()) mesh->RecalculateNormals();
      info.mesh = std::move(mesh);
    }
    // Reached for nodes without a mesh too: they may be parents, and skipping one would shift the
    // indices of those after it.
    out.nodes.push_back(std::move(info));
  }
  return out;
}

}  // namespace vk::engine
