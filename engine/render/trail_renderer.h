#pragma once
// A ribbon left behind by a moving object: tyre marks on the road. While emitting, the trail adds a
// point whenever its object has moved MinVertexDistance from the last one (the newest point follows the
// object every frame); each point fades out over Time seconds of scaled game time, so a paused game
// freezes its trails. Stopping and restarting emission starts a new piece, never a bridge across the gap.
//
// Alignment::Local lays the ribbon flat across the object's right axis (tyre marks on the ground);
// Alignment::View turns it to face the camera (smoke streaks). The default material is a two-sided
// Particle material.

#include <deque>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace vk::engine {

class TrailRenderer : public Behaviour<TrailRenderer, Renderer> {
 public:
  enum class Alignment { View, Local };

  TrailRenderer();
  // A copy starts with no points of its own.
  TrailRenderer(const TrailRenderer& other);

  // Seconds a point lives.
  float Time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  float MinVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float metres) { minVertexDistance_ = metres; }
  // Width and colour run from Start at the newest point to End at a point about to vanish.
  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float metres) { startWidth_ = metres; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float metres) { endWidth_ = metres; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color color) { startColor_ = color; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(Color color) { endColor_ = color; }
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }

  bool Emitting() const { return emitting_; }
  void SetEmitting(bool emitting);
  // Removes every point.
  void Clear();

  // Points alive now, over all pieces, oldest first.
  size_t PointCount() const;
  // Separate pieces (each run of emission that still has points).
  size_t SegmentCount() const { return segments_.size(); }
  std::vector<Vector3> Positions() const;

  Bounds GetBounds() const override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    Vector3 side;  // unit, across the ribbon (Local alignment)
    double birth = 0.0;
  };
  struct Segment {
    std::vector<Point> points;
    bool open = false;  // still growing at its newest point
  };

  void Advance();
  void AddPoint(Segment& segment);

  float time_ = 5.0f;
  float minVertexDistance_ = 0.1f;
  float startWidth_ = 0.3f;
  float endWidth_ = 0.3f;
  Color startColor_ = Color::White();
  Color endColor_ = Color(1, 1, 1, 0);
  Alignment alignment_ = Alignment::View;
  bool emitting_ = true;
  double clock_ = 0.0;  // scaled seconds this trail has run
  std::deque<Segment> segments_;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace vk::engine
