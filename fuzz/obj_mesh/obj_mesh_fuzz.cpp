// An OBJ mesh over any text: it reads or throws MeshError naming the line; a mesh it reads has
// whole triangles whose indices all name a vertex.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/render/mesh.h"
#include "engine/render/obj_mesh_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto result = vk::engine::ObjMeshReader::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto& mesh = *result.mesh;
    if (static_cast<size_t>(mesh.SubMeshCount()) != result.materialNames.size()) std::abort();
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      const auto& triangles = mesh.GetTriangles(sub);
      if (triangles.size() % 3 != 0) std::abort();
      for (const uint32_t index : triangles)
        if (index >= mesh.VertexCount()) std::abort();
    }
  } catch (const vk::engine::MeshError&) {
  }
  return 0;
}
