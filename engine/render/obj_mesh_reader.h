#pragma once
// Reads meshes from Wavefront OBJ text, the format the content generator writes models in.
//
// Supported: "v x y z [r g b]" (optional vertex colour, 0..1), "vt u v", "vn x y z", "f" with 3 or more
// corners written as v, v/t, v//n or v/t/n (1-based or negative, relative indices), "usemtl name" (each new
// name starts the next sub-mesh, in order of first use), comments, and "o", "g", "s", "mtllib" (ignored).
// OBJ is right-handed with counter-clockwise front faces; the reader mirrors X and reverses the winding so
// that a model looks the same in the engine's left-handed world.
//
// Damaged input throws MeshError naming the source and the line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace vk::engine {

class ObjMeshReader {
 public:
  struct Result {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::string> materialNames;  // one per sub-mesh; "" for faces before any usemtl
  };

  // `source` names the text in error messages (a file name).
  static Result Read(std::string_view text, const std::string& source = "mesh");
  static Result ReadFile(const std::filesystem::path& path);
};

}  // namespace vk::engine
