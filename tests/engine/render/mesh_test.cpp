// Meshes built in code and read from OBJ text.

#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "engine/render/obj_mesh_reader.h"
#include "engine/render/primitives.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::engine {
namespace {

// Every triangle's clockwise normal Cross(b - a, c - a) must point the way its vertex normals do.
void ExpectOutwardWinding(const Mesh& mesh) {
  const auto& v = mesh.Vertices();
  const auto& n = mesh.Normals();
  // The loop reads normals by vertex index, so the sizes must match first. A failed ASSERT leaves
  // only this helper, not the test that called it.
  ASSERT_EQ(n.size(), v.size());
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // The area is zero or nearly so, which leaves the cross product without a usable direction.
      if (face.SqrMagnitude() < 1e-12f) continue;  // degenerate (a pole of the sphere)
      // The sum needs no normalising, because only the sign of the dot product counts.
      Vector3 vertexNormals = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
      EXPECT_GT(Vector3::Dot(face, vertexNormals), 0.0f) << mesh.Name() << " triangle " << i / 3;
    }
  }
}

TEST(MeshTest, PrimitivesFaceOutwards) {
  for (const auto& mesh : {Primitives::Box({1, 2, 3}), Primitives::Plane(4, 4, 3), Primitives::Sphere(1.5f, 12, 8),
                           Primitives::Cone(1, 2, 10), Primitives::Quad(2, 1)}) {
    // Adds the mesh's name to failures reported from inside the helper too.
    SCOPED_TRACE(mesh->Name());
    ExpectOutwardWinding(*mesh);
    // An empty mesh would pass the winding check without a single comparison.
    EXPECT_GT(mesh->TriangleCount(), 0u);
  }
  Bounds b = Primitives::Box({1, 2, 3})->GetBounds();
  EXPECT_EQ(b.center, Vector3::Zero());
  // Extents are half the size, measured from the centre: (1, 2, 3) / 2.
  EXPECT_EQ(b.extents, Vector3(0.5f, 1.0f, 1.5f));
}

TEST(MeshTest, RecalculatedNormalsFollowTheWinding) {
  auto plane = Primitives::Plane(2, 2, 2);
  // Drops the normals the plane came with, so those checked below can only come from the
  // recalculation.
  plane->SetNormals({});
  plane->RecalculateNormals();
  for (const Vector3& n : plane->Normals()) EXPECT_EQ(n, Vector3::Up());
}

TEST(MeshTest, BadDataIsRefusedAndLeavesTheMeshAsItWas) {
  auto mesh = Primitives::Quad(1, 1);
  // Taken before the bad calls: a refused change must not raise the version, so the setters have
  // to check their input before they store it.
  uint64_t version = mesh->Version();
  EXPECT_THROW(mesh->SetTriangles({0, 1, 9}), MeshError);       // past the vertices
  EXPECT_THROW(mesh->SetTriangles({0, 1}), MeshError);          // not whole triangles
  EXPECT_THROW(mesh->SetNormals({Vector3::Up()}), MeshError);   // one normal for four vertices
  EXPECT_THROW(mesh->SetVertices({Vector3::Zero()}), MeshError);  // the triangles use vertex 3
  // The triangle itself is valid here, which leaves the negative sub-mesh index as the only reason
  // to refuse.
  EXPECT_THROW(mesh->SetTriangles({0, 1, 2}, -1), MeshError);
  EXPECT_EQ(mesh->Version(), version);
  EXPECT_EQ(mesh->VertexCount(), 4u);
  EXPECT_EQ(mesh->TriangleCount(), 2u);
  EXPECT_EQ(mesh->Normals().size(), 4u);
}

TEST(ObjMeshReaderTest, ReadsPositionsCoordinatesNormalsColoursAndMaterials) {
  // The text mixes cases a reader must cope with: one line ending in CR LF, a material used twice,
  // and negative indices, which count back from the newest entry. With four vertices, -4, -2 and
  // -1 mean vertices 1, 3 and 4.
  const char* text =
      "# a unit square in OBJ's right-handed space, facing the viewer (+Z)\n"
      "mtllib car.mtl\n"
      "o Square\n"
      "v 0 0 0 1 0 0\n"
      "v 1 0 0 0 1 0\n"
      "v 1 1 0 0 0 1\n"
      "v 0 1 0 1 1 1\r\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 1\n"
      "usemtl Paint\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "usemtl Glass\n"
      "f -4/1/1 -2/3/1 -1/4/1\n"
      "usemtl Paint\n"
      "s off\n"
      "f 1/1/1 2/2/1 3/3/1\n";
  ObjMeshReader::Result r = ObjMeshReader::Read(text, "square.obj");
  // Materials are listed in order of first use, and returning to Paint adds to its sub-mesh rather
  // than starting a third one.
  ASSERT_EQ(r.materialNames, (std::vector<std::string>{"Paint", "Glass"}));
  const Mesh& m = *r.mesh;
  EXPECT_EQ(m.SubMeshCount(), 2);
  EXPECT_EQ(m.GetTriangles(0).size(), 9u) << "a quad (two triangles) and a triangle";
  EXPECT_EQ(m.GetTriangles(1).size(), 3u);
  // The Glass corners resolve to 1/1/1, 3/3/1 and 4/4/1, which the Paint quad already made, so no
  // new vertices appear.
  EXPECT_EQ(m.VertexCount(), 4u) << "corners with the same indices are shared";
  // Mirrored on X into the engine's left-handed world, and still facing the viewer's side.
  EXPECT_EQ(m.Vertices()[1], Vector3(-1, 0, 0));
  EXPECT_EQ(m.Normals()[0], Vector3(0, 0, 1));
  // The three numbers after a position are its colour; alpha is filled in as 1.
  EXPECT_EQ(m.Colors()[1], Color(0, 1, 0, 1));
  EXPECT_EQ(m.UV()[2], Vector2(1, 1));
  // Mirroring X alone would turn the first face's cross product to -Z, against its normal of +Z.
  // The check passes only if the reader also reverses the order of the corners.
  ExpectOutwardWinding(m);
}

TEST(ObjMeshReaderTest, FacesWithoutNormalsGetComputedOnes) {
  ObjMeshReader::Result r = ObjMeshReader::Read("v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n");
  ASSERT_EQ(r.mesh->Normals().size(), 3u);
  // Counter-clockwise seen from +Y in OBJ's space: the face looks up.
  for (const Vector3& n : r.mesh->Normals()) EXPECT_EQ(n, Vector3::Up());
  // What the text does not give stays empty instead of being filled with defaults.
  EXPECT_TRUE(r.mesh->UV().empty());
  EXPECT_TRUE(r.mesh->Colors().empty());
}

TEST(ObjMeshReaderTest, DamagedTextNamesTheLineAndWhatIsWrong) {
  // Messages have the form name:line: problem, with lines counted from 1. The last case has no
  // line number because the lack of faces belongs to the text as a whole. Index 0 is refused as
  // invalid rather than out of range, since OBJ counts from 1.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "car.obj:4: vertex index 4 is out of range (3 defined so far)"},
      {"v 0 0\n", "car.obj:1: missing z"},
      {"v 0 0 zero\n", "car.obj:1: 'zero' is not a number (z)"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "car.obj:3: a face needs at least 3 corners, this one has 2"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "car.obj:4: texture coordinate index 5 is out of range (0 defined so far)"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "car.obj:4: 'x' is not a valid vertex index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "car.obj:4: '0' is not a valid vertex index"},
      {"v 0 0 0\ncurv 1 2\n", "car.obj:2: unknown statement 'curv'"},
      {"# nothing here\n\n", "car.obj: no faces"},
  };
  for (const Case& k : cases) {
    try {
      ObjMeshReader::Read(k.text, "car.obj");
      // Reached only if the reader threw nothing, so silently accepting damaged text counts as a
      // failure.
      ADD_FAILURE() << "accepted: " << k.text;
    } catch (const MeshError& e) {
      // Compares the whole text, so rewording a message in the reader means changing this table
      // too.
      EXPECT_STREQ(e.what(), k.message);
    }
  }
}

TEST(ObjMeshReaderTest, ReadsFilesAndNamesAMissingOne) {
  // Removes the folder and the file written into it when the test ends, even if an assertion
  // fails.
  testing::TempFolder folder;
  FileSystem::WriteTextAtomically(folder.Path() / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  EXPECT_EQ(ObjMeshReader::ReadFile(folder.Path() / "tri.obj").mesh->TriangleCount(), 1u);
  try {
    ObjMeshReader::ReadFile(folder.Path() / "missing.obj");
    ADD_FAILURE();
  } catch (const MeshError& e) {
    // Looks for the file name only, because the folder's name is different on each run.
    EXPECT_NE(std::string(e.what()).find("missing.obj"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vk::engine
