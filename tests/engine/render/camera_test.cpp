// Camera conversions between world, viewport and screen, without a window (they need no GL).

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/matrix4x4.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

// Checks how a camera turns world, viewport and screen points into one another, using only
// arithmetic and no window. A CameraTest case fixes the screen at 1280 x 720, builds a camera with
// Make and compares converted points through ExpectNear, which allows a small error per component
// because the projections go through float trigonometry. Several cases convert forward and back,
// so an error in one direction shows up against the other. The last test needs no scene and checks
// the matrices by themselves.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The screen size is static and outlives a test, so SetUp must set it before a camera is asked for
// its aspect, and TearDown puts back 1920 x 1080 for whatever runs next.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(1280, 720); }
  void TearDown() override { Screen::SetSize(1920, 1080); }

  // The tag decides whether Camera::Main() can find the camera; pass another tag for a camera that
  // must not be the main one.
  Camera& Make(Vector3 position, Vector3 euler, const char* tag = Camera::kMainCameraTag) {
    GameObject& o = GameObject::Create("Camera");
    o.SetTag(tag);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }

  Runtime runtime;
};

TEST_F(CameraTest, PointsOnTheViewEdgesMapToTheViewportEdges) {
  Camera& c = Make(Vector3::Zero(), Vector3::Zero());
  c.SetFieldOfView(60.0f);
  float d = 10.0f;
  // Half of the 60 degree field is 30 degrees, so at 10 m the top edge lies at tan(30) x 10 = 5.77
  // and the right edge at 5.77 x 1280 / 720 = 10.26.
  float up = std::tan(30.0f * Mathf::Deg2Rad) * d;
  float right = up * 1280.0f / 720.0f;
  struct Case {
    Vector3 world;
    Vector3 viewport;
  } cases[] = {
      {{0, 0, d}, {0.5f, 0.5f, d}},          // straight ahead: the centre, z is the distance in front
      {{0, up, d}, {0.5f, 1.0f, d}},         // top edge of the vertical field of view
      {{0, -up, d}, {0.5f, 0.0f, d}},        // bottom edge
      {{right, 0, d}, {1.0f, 0.5f, d}},      // right edge, widened by the aspect
      {{-right, -up, d}, {0.0f, 0.0f, d}},   // bottom left corner
  };
  for (const Case& k : cases) {
    ExpectNear(c.WorldToViewportPoint(k.world), k.viewport);
    ExpectNear(c.ViewportToWorldPoint(k.viewport), k.world);
  }
  ExpectNear(c.WorldToScreenPoint({right, up, d}), {1280, 720, d});
}

TEST_F(CameraTest, ScreenAndWorldConversionsAreInverseForAPlacedCamera) {
  Camera& c = Make({3, 5, -7}, {20, 35, 0});
  c.SetFieldOfView(50.0f);
  // In pixels this rectangle starts at (320, 72) and measures 640 x 576.
  c.SetViewportRect(Rect(0.25f, 0.1f, 0.5f, 0.8f));  // a smaller rectangle inside the window
  for (Vector3 world : {Vector3(3, 4, 5), Vector3(-2, 0, 10), Vector3(10, 8, 3)}) {
    Vector3 screen = c.WorldToScreenPoint(world);
    // Looser than the default, because rounding from the projection and from its inverse adds up.
    ExpectNear(c.ScreenToWorldPoint(screen), world, 2e-3f);
    // A ray through the pixel passes through the point.
    Ray ray = c.ScreenPointToRay({screen.x, screen.y});
    Vector3 toPoint = world - ray.origin;
    // Both vectors have length one, so the dot product is the cosine of the angle between them:
    // 0.99999 allows about a quarter of a degree.
    EXPECT_GT(Vector3::Dot(toPoint.Normalized(), ray.direction), 0.99999f);
  }
  // The rectangle's centre is the view's centre.
  Vector3 centre = c.WorldToScreenPoint(c.transform().Position() + c.transform().Forward() * 4.0f);
  // Left edge plus half the width: 320 + 320 = 640, and 72 + 288 = 360 upwards.
  ExpectNear(centre, {0.25f * 1280 + 0.25f * 1280, 0.1f * 720 + 0.4f * 720, 4.0f});
  EXPECT_FLOAT_EQ(c.Aspect(), (0.5f * 1280) / (0.8f * 720));
}

TEST_F(CameraTest, ViewportAndScreenConvertThroughThePixelRectangle) {
  Camera& c = Make(Vector3::Zero(), Vector3::Zero());
  c.SetViewportRect(Rect(0.5f, 0.5f, 0.5f, 0.5f));
  ExpectNear(c.ViewportToScreenPoint({0, 0, 1}), {640, 360, 1});
  ExpectNear(c.ViewportToScreenPoint({1, 1, 2}), {1280, 720, 2});
  // The rectangle starts at (640, 360) and is 640 x 360, so (960 - 640) / 640 = 0.5 and z passes
  // through unchanged.
  ExpectNear(c.ScreenToViewportPoint({960, 540, 3}), {0.5f, 0.5f, 3});
}

TEST_F(CameraTest, OrthographicCamerasKeepSizeWithDistance) {
  Camera& c = Make({0, 10, 0}, {90, 0, 0});
  c.SetOrthographic(true);
  // The size is half the height of the view, so z = 5 is its top edge; with the square texture
  // below, x = 5 is its right edge.
  c.SetOrthographicSize(5.0f);
  c.SetTargetTexture(std::make_shared<RenderTexture>(256, 256));
  EXPECT_FLOAT_EQ(c.Aspect(), 1.0f) << "the aspect follows the target texture";
  // Looking down, the top of the picture is +Z.
  ExpectNear(c.WorldToViewportPoint({0, 0, 5}), {0.5f, 1.0f, 10.0f});
  // The point is 7 m up and the camera 10 m, which leaves a depth of 3; the depth does not move it
  // sideways.
  ExpectNear(c.WorldToViewportPoint({5, 7, 0}), {1.0f, 0.5f, 3.0f});
  Ray ray = c.ViewportPointToRay({1.0f, 0.5f});
  ExpectNear(ray.direction, Vector3::Down());
  // The ray starts on the near plane, not at the camera, and is shifted to x = 5 because
  // orthographic rays run parallel.
  ExpectNear(ray.origin, {5, 10 - c.NearClipPlane(), 0});
}

TEST_F(CameraTest, AnExplicitAspectWinsUntilReset) {
  Camera& c = Make(Vector3::Zero(), Vector3::Zero());
  EXPECT_FLOAT_EQ(c.Aspect(), 1280.0f / 720.0f);
  c.SetAspect(4.0f / 3.0f);
  EXPECT_FLOAT_EQ(c.Aspect(), 4.0f / 3.0f);
  c.ResetAspect();
  // Resized after the reset, so the result must come from the current screen and not from a stored
  // 1280 / 720.
  Screen::SetSize(1000, 1000);
  EXPECT_FLOAT_EQ(c.Aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndAllAreSortedByDepth) {
  Camera& minimap = Make(Vector3::Zero(), Vector3::Zero(), "Untagged");
  // The camera made first gets the greater depth, so creation order cannot pass for depth order.
  minimap.SetDepth(5);
  Camera& race = Make(Vector3::Zero(), Vector3::Zero());
  race.SetDepth(-1);
  EXPECT_EQ(Camera::Main(), &race);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&race, &minimap}));
  // An inactive camera drops out of both lookups; the minimap does not take over as main because
  // its tag differs.
  race.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&minimap}));
}

TEST(MatrixTest, PerspectiveMapsTheNearAndFarPlanesToTheClipRange) {
  Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.5f, 100.0f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Matrix4x4 i = m.Inverse() * m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(i.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }
  // The matrix agrees with the transform's own point conversion.
  Vector3 p0(0.5f, -1, 2);
  // Scale comes first, (0.5 x 2, -1 x 3, 2 x 4) = (1, -3, 8), then rotation, then translation.
  Vector3 expected = Vector3(1, 2, 3) + Quaternion::Euler(10, 20, 30) * Vector3(1, -3, 8);
  ExpectNear(m.MultiplyPoint3x4(p0), expected);
}

}  // namespace
}  // namespace vk::engine
