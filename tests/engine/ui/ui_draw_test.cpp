// The canvas drawn with real OpenGL over a camera's picture.

#include "engine/platform/folders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

// Draws a canvas over a camera that clears to black and reads pixels back to check drawing order,
// transparency, fill, glyphs and textures. SetUp builds the camera and the canvas; a test then
// adds its elements, calls Draw once and samples the picture. Sample points are given in canvas
// units from the centre and converted to pixels, so they depend on the canvas scale.
class UiDrawTest : public GlTest {
 protected:
  // Built together with the fixture, so the faces are loaded before a test adds a text.
  Font::Defaults fonts{Folders::PackedFolder()};
  void SetUp() override {
    GlTest::SetUp();
    GameObject& cam = GameObject::Create("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetClearFlags(Camera::ClearFlags::SolidColor);
    camera.SetBackgroundColor(Color::Black());
    GameObject& c = UiElement::Create("Canvas", nullptr);
    canvas = &c.AddComponent<Canvas>();
    c.AddComponent<CanvasScaler>();  // 320 x 180 pixels: 1/6 pixel per unit
  }
  GameObject& Panel(Vector2 at, Vector2 size, Color color, Transform* parent = nullptr) {
    GameObject& o = UiElement::Create("Panel", parent != nullptr ? parent : &canvas->transform());
    o.GetComponent<RectTransform>()->SetSizeDelta(size);
    o.GetComponent<RectTransform>()->SetAnchoredPosition(at);
    o.AddComponent<Image>(color);
    return o;
  }
  Color At(Vector2 canvasPoint) {
    Vector2 p = canvas->CanvasToScreen(canvasPoint);
    // The casts drop the fraction: (-600, 200) becomes pixel (60, 123). Sample points should
    // therefore lie well inside an element, not on its edge.
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, ImagesDrawInHierarchyOrderWithGroupAlphaAndFill) {
  ASSERT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f / 6.0f);
  GameObject& back = Panel({-400, 0}, {600, 600}, Color::Red());
  // The position counts from the parent's centre, so the child is centred at -400 + 100 = -300,
  // where it is sampled below.
  Panel({100, 0}, {200, 200}, Color::Blue(), &back.transform());  // a child, on top of its parent
  GameObject& faded = Panel({400, 200}, {400, 300}, Color::White());
  faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  GameObject& bar = Panel({400, -300}, {600, 120}, Color::Green());
  Image* fill = bar.GetComponent<Image>();
  fill->SetType(Image::Type::Filled);
  fill->SetFillAmount(0.25f);  // only the left quarter: x from 100 to 250
  Draw();
  EXPECT_TRUE(Near(At({-600, 200}), Color::Red()));
  EXPECT_TRUE(Near(At({-300, 0}), Color::Blue()));
  EXPECT_TRUE(Near(At({400, 200}), Color(0.5f, 0.5f, 0.5f), 4.0f / 255.0f)) << "half of white over black";
  EXPECT_TRUE(Near(At({170, -300}), Color::Green()));
  // This point lies inside the full bar, which runs from 100 to 700, but past the fill's edge at
  // 250, so the black background must show.
  EXPECT_TRUE(Near(At({500, -300}), Color::Black()));
  EXPECT_TRUE(Near(At({0, 450}), Color::Black())) << "nothing drawn where no element is";
}

TEST_F(UiDrawTest, TextsDrawGlyphsInTheirColour) {
  GameObject& o = UiElement::Create("Label", &canvas->transform());
  o.GetComponent<RectTransform>()->SetSizeDelta({1800, 600});
  Text& t = o.AddComponent<Text>("HHHH");
  t.SetFontSize(480);  // 80 pixels high on this small window
  t.SetAlignment(TextAnchor::MiddleCenter);
  t.SetColor(Color(1, 1, 0));
  Draw();
  int yellow = 0;
  const std::vector<uint8_t>& rgba = picture->Pixels();
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // Only nearly pure yellow counts, which leaves out the blended pixels at the glyph edges.
    if (rgba[i] > 247 && rgba[i + 1] > 247 && rgba[i + 2] < 8) ++yellow;
  }
  // Four capital H of about 80 x 40 pixels: solid strokes, far more than stray pixels.
  EXPECT_GT(yellow, 1500);
  // Guards against a picture flooded with yellow: a third of 320 x 180 is 19200 pixels.
  EXPECT_LT(yellow, kWidth * kHeight / 3);
  const Text::Layout& layout = t.GetLayout(canvas->ScaleFactor());
  ASSERT_EQ(layout.quads.size(), 4u);
  // Going 0.4 of the width left from the centre ends a tenth of the width inside the quad's left
  // edge. The label is centred on the canvas, so layout positions serve as canvas points.
  Vector2 firstStroke = layout.quads[0].rect.Center() - Vector2(layout.quads[0].rect.width * 0.4f, 0);
  EXPECT_TRUE(Near(At(firstStroke), Color(1, 1, 0), 8.0f / 255.0f)) << "the left stroke of the first H";
}

TEST_F(UiDrawTest, RawImagesShowTheirTexture) {
  auto texture = std::make_shared<Texture>(2, 1);
  texture->SetPixel(0, 0, Color::Red());
  texture->SetPixel(1, 0, Color::Blue());
  texture->SetFilter(Texture::FilterMode::Point);
  texture->Apply();
  GameObject& o = UiElement::Create("Picture", &canvas->transform());
  o.GetComponent<RectTransform>()->SetSizeDelta({800, 400});
  o.AddComponent<RawImage>().SetTexture(texture);
  Draw();
  // Two texels over 800 units make each 400 wide, so -200 and 200 are their centres.
  EXPECT_TRUE(Near(At({-200, 0}), Color::Red()));
  EXPECT_TRUE(Near(At({200, 0}), Color::Blue()));
}

}  // namespace
}  // namespace vk::engine::testing
