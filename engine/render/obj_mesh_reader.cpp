/*
 * Parses OBJ text into a Mesh with one sub-mesh per material name. Read walks the text line by
 * line, gathers positions, texture coordinates and normals in file order, and turns each distinct
 * face corner into one output vertex. Indices resolve against what has been defined so far, so a
 * face cannot refer to later data. Malformed input throws MeshError with the source name and line
 * number, and the mesh is assembled only after the whole text has parsed.
 */
#include "engine/render/obj_mesh_reader.h"

#include <charconv>
#include <map>
#include <tuple>

#include "engine/platform/file_system.h"

namespace vk::engine {

namespace {

// A cursor over one line. It keeps a view and a reference, so the text and source name must
// outlive it.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& source, int number)
      : line_(line), source_(source), number_(number) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw MeshError(source_ + ":" + std::to_string(number_) + ": " + what);
  }

  bool AtEnd() {
    SkipSpace();
    return pos_ >= line_.size();
  }

  std::string_view Word() {
    SkipSpace();
    size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    return line_.substr(start, pos_ - start);
  }

  float Number(const char* what) {
    std::string_view word = Word();
    if (word.empty()) Fail(std::string("missing ") + what);
    float value = 0.0f;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word has to be consumed: 1.5x is refused rather than read as 1.5.
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(std::string("'") + std::string(word) + "' is not a number (" + what + ")");
    }
    return value;
  }

  std::string_view Rest() {
    SkipSpace();
    std::string_view rest = line_.substr(pos_);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return rest;
  }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }

  std::string_view line_;
  const std::string& source_;
  int number_;
  size_t pos_ = 0;
};

// One face corner: indices into the position, uv and normal lists (-1 where absent).
using Corner = std::tuple<int, int, int>;

// File indices count from 1, and negative ones count back from the latest entry. With 8 entries, 1
// gives 0, 8 gives 7 and -1 gives 7, while 0 and 9 are refused.
int ResolveIndex(const LineParser& parser, std::string_view text, size_t count, const char* what) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) {
    parser.Fail(std::string("'") + std::string(text) + "' is not a valid " + what + " index");
  }
  int resolved = value > 0 ? value - 1 : static_cast<int>(count) + value;
  if (resolved < 0 || static_cast<size_t>(resolved) >= count) {
    parser.Fail(std::string(what) + " index " + std::to_string(value) + " is out of range (" + std::to_string(count) +
                " defined so far)");
  }
  return resolved;
}

}  // namespace

ObjMeshReader::Result ObjMeshReader::Read(std::string_view text, const std::string& source) {
  std::vector<Vector3> positions;
  std::vector<Color> positionColors;
  bool anyColor = false;
  std::vector<Vector2> uvs;
  std::vector<Vector3> normals;

  std::vector<Vector3> outVertices;
  std::vector<Vector3> outNormals;
  std::vector<Vector2> outUv;
  std::vector<Color> outColors;
  bool cornersHaveNormals = true;
  bool cornersHaveUv = true;
  // Maps each position, uv and normal combination to its output vertex, so repeated corners share
  // one.
  std::map<Corner, uint32_t> corners;
  std::vector<std::vector<uint32_t>> subMeshes;
  std::vector<std::string> materialNames;
  int current = -1;

  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Drops the carriage return of Windows line endings, which would otherwise stick to the last
    // word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    LineParser p(line, source, number);
    if (p.AtEnd()) {
      if (end == text.size()) break;
      continue;
    }
    std::string_view key = p.Word();
    if (key == "v") {
      float x = p.Number("x"), y = p.Number("y"), z = p.Number("z");
      // Negating x turns OBJ's right-handed coordinates into the engine's left-handed ones.
      // Normals get the same mirror, and the face winding is reversed to match.
      positions.emplace_back(-x, y, z);
      Color c = Color::White();
      if (!p.AtEnd()) {
        c.r = p.Number("red");
        c.g = p.Number("green");
        c.b = p.Number("blue");
        anyColor = true;
      }
      // Pushed for every position, coloured or not, so both lists share the same index.
      positionColors.push_back(c);
    } else if (key == "vt") {
      float u = p.Number("u");
      float v = p.AtEnd() ? 0.0f : p.Number("v");
      uvs.emplace_back(u, v);
    } else if (key == "vn") {
      float x = p.Number("x"), y = p.Number("y"), z = p.Number("z");
      normals.emplace_back(-x, y, z);
    } else if (key == "usemtl") {
      std::string name(p.Rest());
      current = -1;
      for (size_t i = 0; i < materialNames.size(); ++i) {
        // A name seen before selects its existing sub-mesh, so faces scattered through the file
        // gather under one material.
        if (materialNames[i] == name) current = static_cast<int>(i);
      }
      if (current < 0) {
        materialNames.push_back(name);
        subMeshes.emplace_back();
        current = static_cast<int>(subMeshes.size() - 1);
      }
    } else if (key == "f") {
      std::vector<uint32_t> face;
      while (!p.AtEnd()) {
        std::string_view word = p.Word();
        size_t s1 = word.find('/');
        // A corner is v, v/t, v//n or v/t/n. For 3//5 the middle part is empty, which leaves the
        // texture coordinate absent.
        std::string_view vText = word.substr(0, s1);
        std::string_view tText, nText;
        if (s1 != std::string_view::npos) {
          size_t s2 = word.find('/', s1 + 1);
          tText = word.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
          if (s2 != std::string_view::npos) nText = word.substr(s2 + 1);
        }
        int vi = ResolveIndex(p, vText, positions.size(), "vertex");
        int ti = tText.empty() ? -1 : ResolveIndex(p, tText, uvs.size(), "texture coordinate");
        int ni = nText.empty() ? -1 : ResolveIndex(p, nText, normals.size(), "normal");
        // A single corner without a texture coordinate drops them for the whole mesh; normals
        // follow the same rule and are then recalculated.
        if (ti < 0) cornersHaveUv = false;
        if (ni < 0) cornersHaveNormals = false;
        Corner key3{vi, ti, ni};
        auto it = corners.find(key3);
        if (it == corners.end()) {
          uint32_t index = static_cast<uint32_t>(outVertices.size());
          // A position used with two different normals or texture coordinates becomes two
          // vertices, since a mesh vertex holds one of each.
          outVertices.push_back(positions[static_cast<size_t>(vi)]);
          outColors.push_back(positionColors[static_cast<size_t>(vi)]);
          outUv.push_back(ti >= 0 ? uvs[static_cast<size_t>(ti)] : Vector2::Zero());
          outNormals.push_back(ni >= 0 ? normals[static_cast<size_t>(ni)] : Vector3::Up());
          it = corners.emplace(key3, index).first;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) p.Fail("a face needs at least 3 corners, this one has " + std::to_string(face.size()));
      if (current < 0) {
        // Reached only by faces before any usemtl, when both lists are still empty. The two grow
        // together so that material name i belongs to sub-mesh i.
        materialNames.insert(materialNames.begin(), "");
        subMeshes.insert(subMeshes.begin(), std::vector<uint32_t>{});
        current = 0;
      }
      // Fan triangulation, with the winding reversed by the mirror.
      for (size_t i = 1; i + 1 < face.size(); ++i) {
        // A quad 0, 1, 2, 3 becomes (0, 2, 1) and (0, 3, 2). A fan around the first corner fits
        // convex faces.
        subMeshes[static_cast<size_t>(current)].insert(subMeshes[static_cast<size_t>(current)].end(),
                                                        {face[0], face[i + 1], face[i]});
      }
    } else if (key == "o" || key == "g" || key == "s" || key == "mtllib") {
      // Grouping, smoothing and material libraries carry nothing the mesh keeps.
    } else {
      p.Fail("unknown statement '" + std::string(key) + "'");
    }
    if (end == text.size()) break;
  }

  // Output vertices come only from faces, so a file with positions alone ends here too.
  if (outVertices.empty()) throw MeshError(source + ": no faces");

  Result result;
  result.mesh = std::make_shared<Mesh>(source);
  // Vertices go first because the other setters check lengths and indices against them.
  result.mesh->SetVertices(std::move(outVertices));
  // Positions without a colour stay white when others have one; with no colours at all the
  // attribute is left out.
  if (anyColor) result.mesh->SetColors(std::move(outColors));
  if (cornersHaveUv) result.mesh->SetUV(std::move(outUv));
  result.mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
  for (size_t i = 0; i < subMeshes.size(); ++i) result.mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
  if (cornersHaveNormals) {
    result.mesh->SetNormals(std::move(outNormals));
  } else {
    // Has to follow SetTriangles, since the normals are computed from the index lists.
    result.mesh->RecalculateNormals();
  }
  result.materialNames = std::move(materialNames);
  return result;
}

ObjMeshReader::Result ObjMeshReader::ReadFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = FileSystem::ReadText(path);
  } catch (const FileError& e) {
    // Rethrown as MeshError so that callers handle one type for unreadable and malformed files
    // alike.
    throw MeshError(std::string("cannot read mesh: ") + e.what());
  }
  // The path becomes both the mesh name and the prefix of parse errors.
  return Read(text, path.string());
}

}  // namespace vk::engine
