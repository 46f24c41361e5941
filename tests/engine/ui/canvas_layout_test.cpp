// Canvas scaling on different screens, rect transform placement and grid layout.

#include "engine/scene/template.h"
#include "engine/ui/grid_layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

// Checks where a canvas, its rect transforms and a grid put things by comparing computed sizes and
// corners with values worked out by hand. The tests share the fixture's canvas and scaler, and
// change the screen size, the match mode or a transform before they read a result. Canvas units
// have their origin in the middle of the screen, so expected corners are written as half a size
// plus or minus an inset. The placement and grid tests call UpdateLayout between a change and
// reading the corners, while the scale factor and canvas size are read straight after the change.
void ExpectNear(Vector2 a, Vector2 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

using CanvasScalingTest = UiTest;

// The expected scale is the smaller of w / 1920 and h / 1080, so the canvas is never less than
// 1920 x 1080 units. For 1024 x 768 the ratios are 0.533 and 0.711; the first wins and the height
// grows to 768 / 0.533 = 1440 units.
TEST_F(CanvasScalingTest, KeepsTheHeightOnWideScreensAndTheWidthOnNarrowOnes) {
  struct Case {
    const char* screen;
    int w, h;
    // Pixels per canvas unit, so the canvas size is the screen size divided by it.
    float scale;
    Vector2 size;       // the canvas in units
    Vector2 topRight;   // the screen's top-right corner in canvas units
  } cases[] = {
      {"16:9 at reference size", 1920, 1080, 1.0f, {1920, 1080}, {960, 540}},
      {"16:9 smaller", 1280, 720, 2.0f / 3.0f, {1920, 1080}, {960, 540}},
      {"4:3", 1024, 768, 1024.0f / 1920.0f, {1920, 1440}, {960, 720}},
      {"2:1", 2160, 1080, 1.0f, {2160, 1080}, {1080, 540}},
      {"2:1 smaller", 1440, 720, 2.0f / 3.0f, {2160, 1080}, {1080, 540}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Screen::SetSize(c.w, c.h);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
    ExpectNear(canvas->Size(), c.size, 1e-2f);
    ExpectNear(canvas->ScreenToCanvas({static_cast<float>(c.w), static_cast<float>(c.h)}), c.topRight, 1e-2f);
    ExpectNear(canvas->ScreenToCanvas({c.w * 0.5f, c.h * 0.5f}), {0, 0});
    ExpectNear(canvas->CanvasToScreen(c.topRight), {static_cast<float>(c.w), static_cast<float>(c.h)}, 1e-2f);
  }
}

TEST_F(CanvasScalingTest, AnchoredElementsFollowTheScreenEdges) {
  // A 100 x 50 badge in the top-right corner and a bar stretched along the bottom.
  GameObject& badge = UiElement::Create("Badge", &canvas->transform(), {1, 1}, {100, 50}, {-10, -10});
  GameObject& bar = UiElement::Create("Bar", &canvas->transform());
  RectTransform* barRect = bar.GetComponent<RectTransform>();
  // The x anchors span the whole parent, so the width is the parent's width plus the size delta;
  // the y anchors coincide, so the 80 is the plain height.
  barRect->SetAnchors({0, 0}, {1, 0});
  // With the pivot on the bottom edge and no anchored offset, the bar rests on the bottom of the
  // screen whatever its height.
  barRect->SetPivot({0.5f, 0});
  barRect->SetSizeDelta({-40, 80});  // 20 units in from each side
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{2160, 1080}}) {
    Screen::SetSize(w, h);
    canvas->UpdateLayout();
    Vector2 size = canvas->Size();
    Vector3 corners[4];
    badge.GetComponent<RectTransform>()->GetCanvasCorners(corners);
    // Corner 2 is the top right and corner 0 the bottom left. The badge's right edge is 10 units
    // in, so its left edge is 10 + 100 = 110 in and its bottom 10 + 50 = 60 down.
    ExpectNear({corners[2].x, corners[2].y}, {size.x / 2 - 10, size.y / 2 - 10});
    ExpectNear({corners[0].x, corners[0].y}, {size.x / 2 - 110, size.y / 2 - 60});
    EXPECT_NEAR(barRect->GetRect().width, size.x - 40, 1e-3f);
    barRect->GetCanvasCorners(corners);
    ExpectNear({corners[0].x, corners[0].y}, {-size.x / 2 + 20, -size.y / 2});
  }
}

TEST_F(CanvasScalingTest, MatchWidthOrHeightBlendsOnALogScale) {
  scaler->SetMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  Screen::SetSize(1024, 768);  // 4:3
  scaler->SetMatchWidthOrHeight(1.0f);
  EXPECT_NEAR(canvas->Size().y, 1080.0f, 1e-2f) << "match 1 keeps the height";
  scaler->SetMatchWidthOrHeight(0.0f);
  EXPECT_NEAR(canvas->Size().x, 1920.0f, 1e-2f) << "match 0 keeps the width";
  scaler->SetMatchWidthOrHeight(0.5f);
  // Halfway on a log scale is the geometric mean of the two ratios: sqrt(0.533 * 0.711) is about
  // 0.616, where a plain average would give 0.622.
  EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt((1024.0f / 1920.0f) * (768.0f / 1080.0f)), 1e-5f);
  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f) << "without a scaler a unit is a pixel";
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotSizeAndOffsetsPlaceTheRectangle) {
  GameObject& panel = UiElement::Create("Panel", &canvas->transform());
  RectTransform* p = panel.GetComponent<RectTransform>();
  p->SetSizeDelta({400, 200});
  p->SetAnchoredPosition({100, 50});
  GameObject& child = UiElement::Create("Child", &panel.transform());
  RectTransform* c = child.GetComponent<RectTransform>();
  c->SetAnchors({0, 0}, {1, 0.5f});  // the lower half of the panel...
  c->SetOffsetMin({10, 5});          // ... less 10 units left and 5 below
  c->SetOffsetMax({-30, 0});         // ... and 30 units right
  canvas->UpdateLayout();
  // The anchors span 400 x 100 of the panel; the offsets take 10 and 30 from the width and 5 from
  // the height, which leaves 360 x 95.
  EXPECT_EQ(c->Size(), Vector2(400 - 40, 100 - 5));
  Vector3 corners[4];
  c->GetCanvasCorners(corners);
  // The panel's centre is at (100, 50), so its bottom-left corner is at (-100, -50) and the
  // child's at (-90, -45).
  ExpectNear({corners[0].x, corners[0].y}, {100 - 200 + 10, 50 - 100 + 5});
  ExpectNear({corners[2].x, corners[2].y}, {100 + 200 - 30, 50});
  EXPECT_EQ(c->OffsetMin(), Vector2(10, 5));
  EXPECT_EQ(c->OffsetMax(), Vector2(-30, 0));
  // Resizing the parent moves and stretches the child with it.
  p->SetSizeDelta({600, 200});
  canvas->UpdateLayout();
  EXPECT_EQ(c->Size(), Vector2(600 - 40, 95));
}

TEST_F(RectTransformTest, HitsFollowRotationAndScale) {
  GameObject& panel = Box("Panel", {0, 0}, {200, 20});
  panel.transform().SetLocalEulerAngles({0, 0, 90});  // now 20 wide and 200 tall
  canvas->UpdateLayout();
  RectTransform* rt = panel.GetComponent<RectTransform>();
  EXPECT_TRUE(rt->ContainsCanvasPoint({0, 90}));
  EXPECT_FALSE(rt->ContainsCanvasPoint({90, 0}));
  panel.transform().SetLocalEulerAngles({0, 0, 0});
  // The half width shrinks from 100 to 50, so 45 is inside and 55 outside. No layout update
  // follows, so the hit test has to use the current scale.
  panel.transform().SetLocalScale({0.5f, 1, 1});
  EXPECT_TRUE(rt->ContainsCanvasPoint({45, 0}));
  EXPECT_FALSE(rt->ContainsCanvasPoint({55, 0}));
}

using GridLayoutTest = UiTest;

TEST_F(GridLayoutTest, PlacesCellsRowByRowFromTheTopLeft) {
  GameObject& panel = UiElement::Create("Grid", &canvas->transform());
  panel.GetComponent<RectTransform>()->SetSizeDelta({350, 300});
  GridLayoutGroup& grid = panel.AddComponent<GridLayoutGroup>();
  grid.SetCellSize({100, 50});
  grid.SetSpacing({10, 20});
  grid.SetPadding({5, 5, 8, 8});
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(UiElement::Create("Cell" + std::to_string(i), &panel.transform()).GetComponent<RectTransform>());
  }
  UiElement::Create("Hidden", &panel.transform()).SetActive(false);
  canvas->UpdateLayout();
  int columns = 0, rows = 0;
  grid.GridSize(5, columns, rows);
  // Three cells need 3 * 100 + 2 * 10 = 320 of the 340 units left by the padding; a fourth would
  // need 430.
  EXPECT_EQ(columns, 3) << "(340 + 10) / 110 cells fit";
  EXPECT_EQ(rows, 2);
  // Top-left corners in the panel's space: the panel spans x -175..175, y -150..150.
  auto topLeft = [](RectTransform* r) {
    Vector3 c[4];
    r->GetCanvasCorners(c);
    return Vector2(c[1].x, c[1].y);
  };
  ExpectNear(topLeft(cells[0]), {-175 + 5, 150 - 8});
  // Two steps of cell width plus spacing, 2 * 110, to the right of the first cell.
  ExpectNear(topLeft(cells[2]), {-175 + 5 + 220, 150 - 8});
  // The fourth cell starts the second row, one cell height plus spacing (50 + 20) lower.
  ExpectNear(topLeft(cells[3]), {-175 + 5, 150 - 8 - 70});
  EXPECT_EQ(cells[4]->Size(), Vector2(100, 50));

  // Five cells in two columns make three rows, 3 * 50 + 2 * 20 = 190 units high. Centred in the
  // padded 284 they start 47 units down, which puts the second cell's top-left corner at (5, 95).
  grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
  grid.SetChildAlignment(TextAnchor::MiddleCenter);
  canvas->UpdateLayout();
  // Two columns of 100 + 10 + 100 = 210 centred in 340: 65 units in from the padded left edge.
  ExpectNear(topLeft(cells[1]), {-175 + 5 + 65 + 110, 150 - 8 - (284 - 190) / 2.0f});
}

}  // namespace
}  // namespace vk::engine::testing
