/*
 * Records where an object has been and turns that path into a ribbon mesh. LateUpdate runs
 * Advance, which moves the trail's clock, drops expired points and lets the newest point follow
 * the object; CollectDraws later derives width and colour from each point's age on that same
 * clock. Points are kept in pieces, oldest first, and only the last piece can be open. The single
 * mesh is rebuilt for each camera, so a draw item shows the right view only until the next
 * CollectDraws.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

namespace {
// Builds a new material per call, so recolouring one trail's default leaves other trails alone.
std::shared_ptr<Material> DefaultTrailMaterial() {
  auto m = std::make_shared<Material>("Trail", Material::Shader::Particle);
  m->SetColor(Color(0.1f, 0.1f, 0.1f, 0.8f));
  return m;
}
}  // namespace

TrailRenderer::TrailRenderer() : mesh_(std::make_shared<Mesh>("Trail")) {
  SetMaterial(DefaultTrailMaterial());
  SetShadowCasting(ShadowCastingMode::Off);
}

// The copy gets its own mesh, since two trails rebuilding a shared one would overwrite each other.
// Its clock restarts at 0, which is fine as births are measured on the same clock.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Behaviour(other),
      time_(other.time_),
      minVertexDistance_(other.minVertexDistance_),
      startWidth_(other.startWidth_),
      endWidth_(other.endWidth_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      alignment_(other.alignment_),
      emitting_(other.emitting_),
      mesh_(std::make_shared<Mesh>("Trail")) {}

// Switching on only sets the flag; the next Advance opens the new piece.
void TrailRenderer::SetEmitting(bool emitting) {
  if (emitting_ == emitting) return;
  emitting_ = emitting;
  if (!emitting) {
    // The newest point stays where the object is now and the piece stops growing.
    if (!segments_.empty() && segments_.back().open) {
      Segment& s = segments_.back();
      s.points.back().position = transform().Position();
      s.open = false;
    }
  }
}

void TrailRenderer::Clear() { segments_.clear(); }

// Includes the head that follows the object, so a piece just begun counts 2 even while the object
// stands still.
size_t TrailRenderer::PointCount() const {
  size_t n = 0;
  for (const auto& s : segments_) n += s.points.size();
  return n;
}

std::vector<Vector3> TrailRenderer::Positions() const {
  std::vector<Vector3> out;
  for (const auto& s : segments_) {
    for (const auto& p : s.points) out.push_back(p.position);
  }
  return out;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // A trail switched off and on again does not join its old piece to where the object is now.
  if (!segments_.empty()) segments_.back().open = false;
}

// The right axis is stored with the point, so with Local alignment earlier parts of the ribbon
// keep their direction when the object turns.
void TrailRenderer::AddPoint(Segment& segment) {
  Point p;
  p.position = transform().Position();
  p.side = transform().Right();
  p.birth = clock_;
  segment.points.push_back(p);
}

// Ageing comes first, then the removal of spent pieces, then growth, so the growth step sees only
// pieces that still have points.
void TrailRenderer::Advance() {
  clock_ += static_cast<double>(vk::engine::Time::DeltaTime());
  // Age out old points.
  for (auto& s : segments_) {
    // Points are in order of birth, so everything before the first living one can go. With a
    // lifetime of 5 and the clock at 12, births before 7 are erased.
    auto alive = std::find_if(s.points.begin(), s.points.end(),
                              [&](const Point& p) { return clock_ - p.birth <= static_cast<double>(time_); });
    // An open piece keeps its newest point: it is where the object is.
    if (alive == s.points.end() && s.open && !s.points.empty()) alive = s.points.end() - 1;
    s.points.erase(s.points.begin(), alive);
  }
  // A closed piece of one point can never form a quad again. An open one is kept because it can
  // still grow.
  segments_.erase(std::remove_if(segments_.begin(), segments_.end(),
                                 [](const Segment& s) { return s.points.empty() || (!s.open && s.points.size() < 2); }),
                  segments_.end());
  // Placed after the ageing so that a stopped trail still fades away.
  if (!emitting_) return;
  if (segments_.empty() || !segments_.back().open) {
    segments_.emplace_back();
    segments_.back().open = true;
    AddPoint(segments_.back());  // fixed start
    AddPoint(segments_.back());  // head that follows the object
    return;
  }
  // Only position, side and birth of the head are refreshed, so it stays at age 0 while the points
  // behind it grow older.
  Segment& s = segments_.back();
  Point& head = s.points.back();
  head.position = transform().Position();
  head.side = transform().Right();
  head.birth = clock_;
  // With only the head left (the rest aged out) the head becomes the piece's fixed start again.
  if (s.points.size() < 2 ||
      Vector3::Distance(head.position, s.points[s.points.size() - 2].position) >= minVertexDistance_) {
    // Fixes the old head here and adds a new one on top of it. With a minimum of 0.1, a head 0.06
    // from the last fixed point just moves on, while at 0.12 it is fixed. This may reallocate the
    // points, so `head` must not be used afterwards.
    AddPoint(s);
  }
}

void TrailRenderer::LateUpdate() { Advance(); }

// Without points this is a padded box at the object; otherwise the first point replaces that box,
// so the object's position does not stretch it.
Bounds TrailRenderer::GetBounds() const {
  Bounds b{transform().Position(), Vector3::Zero()};
  bool first = true;
  // Half the wider end is added on all axes, since the ribbon's side may point in any direction.
  float pad = std::max(startWidth_, endWidth_) * 0.5f;
  for (const auto& s : segments_) {
    for (const auto& p : s.points) {
      if (first) {
        b = Bounds{p.position, Vector3::Zero()};
        first = false;
      }
      b.Encapsulate(p.position);
    }
  }
  b.extents += Vector3(pad, pad, pad);
  return b;
}

void TrailRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
  if (Materials().empty() || !GetMaterial()) return;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<uint32_t> triangles;
  Vector3 eye = camera.transform().Position();
  for (const auto& s : segments_) {
    if (s.points.size() < 2) continue;
    // All pieces share the vertex arrays; counting indices from here keeps a piece from being
    // joined to the one before it.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < s.points.size(); ++i) {
      const Point& p = s.points[i];
      // 0 is newborn and 1 expired. A lifetime of zero or less counts as expired, which avoids
      // dividing by zero.
      float age = time_ > 0.0f ? static_cast<float>((clock_ - p.birth) / static_cast<double>(time_)) : 1.0f;
      age = Mathf::Clamp01(age);
      float width = Mathf::Lerp(startWidth_, endWidth_, age);
      Vector3 side = p.side;
      if (alignment_ == Alignment::View) {
        // The direction of travel is taken from both neighbours, or from the point itself and one
        // neighbour at either end of the piece.
        Vector3 next = s.points[std::min(i + 1, s.points.size() - 1)].position;
        Vector3 prev = s.points[i > 0 ? i - 1 : 0].position;
        Vector3 tangent = (next - prev).Normalized();
        // At right angles to both the travel and the line to the eye, so the ribbon turns its
        // broad side to the camera.
        side = Vector3::Cross(tangent, eye - p.position).Normalized();
      }
      Vector3 half = side * (width * 0.5f);
      vertices.push_back(p.position - half);
      vertices.push_back(p.position + half);
      Color c = Color::Lerp(startColor_, endColor_, age);
      colors.push_back(c);
      colors.push_back(c);
      // Runs by index, not by distance, from the oldest point to the newest: 4 points give 0, 1/3,
      // 2/3 and 1. The size check above keeps the divisor at 1 or more.
      float u = static_cast<float>(i) / static_cast<float>(s.points.size() - 1);
      uv.emplace_back(u, 0.0f);
      uv.emplace_back(u, 1.0f);
      if (i > 0) {
        // Each point has two vertices, so the strip between points 0 and 1 uses vertices 0 to 3 as
        // triangles 0, 1, 3 and 0, 3, 2.
        uint32_t a = base + static_cast<uint32_t>(i - 1) * 2;
        triangles.insert(triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
      }
    }
  }
  if (triangles.empty()) return;
  mesh_->Clear();
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetColors(std::move(colors));
  mesh_->SetUV(std::move(uv));
  mesh_->SetTriangles(std::move(triangles));
  DrawItem item;
  // The item holds bare pointers; this renderer keeps the mesh alive and must outlast the drawing.
  item.mesh = mesh_.get();
  item.material = GetMaterial().get();
  item.bounds = mesh_->GetBounds();
  item.castShadows = false;
  item.receiveShadows = ReceiveShadows();
  out.push_back(item);
}

}  // namespace vk::engine
