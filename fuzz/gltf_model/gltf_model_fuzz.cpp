// A binary glTF file (.glb, what the maps and car models ship as) over any bytes: it reads or throws
// GltfReadError; a file it reads has whole triangles whose indices all name a vertex, and every
// sub-mesh a material slot.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/gltf_mesh_reader.h"
#include "engine/render/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a path: the bytes go to a file of this process's own.
  static const std::string path = "/tmp/vk_fuzz_gltf_" + std::to_string(::getpid()) + ".glb";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  try {
    const auto gltf = vk::engine::GltfFile::Read(path);
    for (const auto& node : gltf.nodes) {
      if (!node.mesh) continue;
      if (static_cast<size_t>(node.mesh->SubMeshCount()) != node.materials.size()) std::abort();
      for (int sub = 0; sub < node.mesh->SubMeshCount(); ++sub) {
        const auto& triangles = node.mesh->GetTriangles(sub);
        if (triangles.size() % 3 != 0) std::abort();
        for (const uint32_t index : triangles)
          if (index >= node.mesh->VertexCount()) std::abort();
      }
    }
  } catch (const vk::engine::GltfReadError&) {
  }
  return 0;
}
