// What the generator writes as glTF comes back through the engine's reader: positions, normals, colours,
// indices and node translations, in floats and quantised; and quantised files whose numbers cannot be
// undone are refused with the reason.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/gltf/gltf_writer.h"
#include "engine/render/gltf_mesh_reader.h"

namespace vk::content {
namespace {

namespace fs = std::filesystem;

// Sends meshes through GltfWriter, a temporary file and the engine's GltfFile reader, and compares
// what returns with what went in. Strip makes the test mesh and WriteAndRead does the trip; other
// tests drive the writer themselves to compare file sizes and to see a parent with a quantised
// mesh refused. For damaged input, EditJson rewrites the JSON part of a good file held in memory,
// and the reader has to name the fault. The process id in the file name keeps test processes
// running side by side apart.
fs::path Temp(const std::string& name) { return fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".glb"); }

// A bent strip far from the origin (a road chunk's situation): shared corners with smooth normals. Long
// strips fold back every 60 quads, so that any length keeps within about 90 m.
GltfMeshData Strip(size_t quads) {
  GltfMeshData m;
  m.name = "Strip";
  for (size_t i = 0; i <= quads; ++i) {
    // Row 60 lies at z = 1290, and row 61 starts again at 1200 as the next fold.
    float z = 1200.0f + static_cast<float>(i % 61) * 1.5f;
    float y = 300.0f + 0.4f * std::sin(static_cast<float>(i) * 0.3f) + 0.001f * static_cast<float>(i / 61);
    // The strip is 7 m wide and each fold moves 7.5 m, leaving half a metre between neighbours.
    // Twelve folds span 89.5 m, then the shift starts over.
    float shift = static_cast<float>((i / 61) % 12) * 7.5f;
    for (float x : {-740.0f + shift, -733.0f + shift}) {
      m.positions.push_back({x, y, z});
      // Dividing by the length makes (nx, 1, 0) a unit vector.
      float nx = 0.2f * std::cos(static_cast<float>(i)), len = std::sqrt(1.0f + nx * nx);
      m.normals.push_back({nx / len, 1.0f / len, 0.0f});
      m.colors.push_back({static_cast<uint8_t>(i * 7), 128, 200, 255});
    }
  }
  GltfMeshData::Primitive p;
  for (uint32_t i = 0; i < quads; ++i) {
    // Two vertices a row: quad 0 uses 0 to 3 and gives triangles 0, 2, 3 and 0, 3, 1. A strip of n
    // quads has 2(n + 1) vertices, so 33,000 quads make 66,002, too many for 16-bit indices.
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    p.indices.insert(p.indices.end(), {a, c, d, a, d, b});
  }
  m.primitives.push_back(p);
  return m;
}

engine::GltfFile WriteAndRead(const GltfMeshData& mesh, bool quantized, std::array<float, 3> translation, const std::string& tag) {
  GltfWriter w;
  w.SetQuantized(quantized);
  w.AddMaterial({"Ground"});
  w.AddNode("Piece", w.AddMesh(mesh), translation);
  const fs::path file = Temp(tag);
  w.Write(file);
  engine::GltfFile read = engine::GltfFile::Read(file);
  fs::remove(file);
  return read;
}

TEST(GltfRoundTrip, MeshesComeBackInFloatsAndQuantised) {
  struct Case {
    const char* what;
    bool quantized;
    size_t quads;
    // Over 90 m, 65,535 steps are about 1.4 mm each, so 2e-3 has room for 16-bit positions but not
    // for 8-bit ones.
    float positionTolerance;  // metres, against the mesh's extent of about 100 m
    float normalTolerance;
  };
  const Case cases[] = {
      {"floats", false, 60, 1e-4f, 1e-6f},
      {"quantised, short indices", true, 60, 2e-3f, 0.02f},
      {"quantised, over 65,535 vertices: 32-bit indices", true, 33000, 2e-3f, 0.02f},
  };
  for (const Case& c : cases) {
    const GltfMeshData mesh = Strip(c.quads);
    engine::GltfFile file = WriteAndRead(mesh, c.quantized, {5.0f, -2.0f, 1.0f}, "roundtrip");
    ASSERT_EQ(file.nodes.size(), 1u) << c.what;
    const auto& node = file.nodes[0];
    ASSERT_NE(node.mesh, nullptr) << c.what;
    const auto& v = node.mesh->Vertices();
    const auto& n = node.mesh->Normals();
    const auto& colors = node.mesh->Colors();
    ASSERT_EQ(v.size(), mesh.positions.size()) << c.what;
    ASSERT_EQ(n.size(), mesh.positions.size()) << c.what;
    float worst = 0, worstNormal = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      // The reader hands the node's translation to the caller; vertices plus it give the original.
      engine::Vector3 world = v[i] + node.translation;
      const auto& p = mesh.positions[i];
      // Keeps the largest error on any axis; the numbers added to p are the translation given to
      // WriteAndRead.
      worst = std::max({worst, std::fabs(world.x - (p[0] + 5.0f)), std::fabs(world.y - (p[1] - 2.0f)), std::fabs(world.z - (p[2] + 1.0f))});
      const auto& q = mesh.normals[i];
      worstNormal = std::max({worstNormal, std::fabs(n[i].x - q[0]), std::fabs(n[i].y - q[1]), std::fabs(n[i].z - q[2])});
      EXPECT_NEAR(colors[i].r, mesh.colors[i][0] / 255.0f, 1e-6f) << c.what;
    }
    EXPECT_LT(worst, c.positionTolerance) << c.what;
    EXPECT_LT(worstNormal, c.normalTolerance) << c.what;
    // Compared exactly: whatever width the file stores, the order and values of the indices must
    // survive.
    EXPECT_EQ(node.mesh->GetTriangles(0), mesh.primitives[0].indices) << c.what;
  }
}

TEST(GltfRoundTrip, QuantisedFilesAreHalfTheSize) {
  const GltfMeshData mesh = Strip(2000);
  size_t bytes[2];
  for (int q = 0; q < 2; ++q) {
    GltfWriter w;
    w.SetQuantized(q == 1);
    w.AddMaterial({"Ground"});
    w.AddNode("Piece", w.AddMesh(mesh));
    const fs::path file = Temp("size");
    w.Write(file);
    bytes[q] = static_cast<size_t>(fs::file_size(file));
    fs::remove(file);
  }
  // Whole-number form of "under 60 percent": against 1,000,000 bytes in floats, the quantised file
  // must stay below 600,000.
  EXPECT_LT(bytes[1] * 10, bytes[0] * 6) << bytes[1] << " against " << bytes[0];
}

TEST(GltfRoundTrip, AQuantisedMeshCannotCarryChildren) {
  GltfWriter w;
  w.SetQuantized(true);
  w.AddMaterial({"Ground"});
  int parent = w.AddNode("Parent", w.AddMesh(Strip(2)));
  // A glTF child inherits its parent's transform, so it would also take on the scale that undoes
  // the quantising. The child has no mesh (-1), and the refusal is expected from Write, not from
  // AddNode.
  w.AddNode("Child", -1, {0, 0, 0}, parent);
  EXPECT_THROW(w.Write(Temp("children")), GltfError);
}

// A binary glTF file with its JSON chunk changed by `edit` (the chunk lengths set to match).
std::string EditJson(const std::string& glb, const std::function<void(nlohmann::json&)>& edit) {
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, glb.data() + at, 4);
    return v;
  };
  // A binary glTF has a 12-byte header, then the JSON chunk's length at byte 12, its type at 16
  // and its text from 20.
  const uint32_t jsonLength = u32(12);
  nlohmann::json json = nlohmann::json::parse(glb.substr(20, jsonLength));
  edit(json);
  // The new text may differ in length. Chunks must end on a multiple of four, so spaces fill it
  // up: 13 bytes become 16.
  std::string text = json.dump();
  while (text.size() % 4 != 0) text.push_back(' ');
  std::string out = glb.substr(0, 12);
  uint32_t length = static_cast<uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&length), 4);
  out.append(glb, 16, 4);  // the chunk type
  out += text;
  out += glb.substr(20 + jsonLength);
  uint32_t total = static_cast<uint32_t>(out.size());
  // The header was copied with the old total at byte 8; it can be corrected only once the whole
  // file is put together.
  std::memcpy(out.data() + 8, &total, 4);
  return out;
}

// Damaged quantised files: a good file edited to each fault, each refused by name.
TEST(GltfRoundTrip, DamagedQuantisedFilesAreRefused) {
  GltfWriter w;
  w.SetQuantized(true);
  w.AddMaterial({"Ground"});
  w.AddNode("Piece", w.AddMesh(Strip(4)));
  const fs::path good = Temp("good");
  w.Write(good);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(good);
  // Follows the mesh's own NORMAL index to the accessor, and returns a reference so that the edits
  // change the document itself.
  auto normalAccessor = [](nlohmann::json& j) -> nlohmann::json& {
    return j["accessors"][j["meshes"][0]["primitives"][0]["attributes"]["NORMAL"].get<size_t>()];
  };
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* message;
  };
  const Case cases[] = {
      {"a node scaled to nothing", [](nlohmann::json& j) { j["nodes"][0]["scale"] = {0.0, 1.0, 1.0}; }, "scale of zero"},
      {"byte normals read as plain integers", [&](nlohmann::json& j) { normalAccessor(j)["normalized"] = false; }, "normalised"},
      {"normals in an unsigned type", [&](nlohmann::json& j) { normalAccessor(j)["componentType"] = 5121; }, "component type"},
      {"positions in 32-bit integers", [](nlohmann::json& j) { j["accessors"][0]["componentType"] = 5125; }, "component type"},
  };
  for (const Case& c : cases) {
    const fs::path file = Temp("damaged");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // read.
    std::ofstream(file, std::ios::binary) << EditJson(bytes, c.edit);
    try {
      engine::GltfFile::Read(file);
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const engine::GltfReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    fs::remove(file);
  }
}

}  // namespace
}  // namespace vk::content
