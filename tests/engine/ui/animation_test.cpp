// The UI animation player.

#include "engine/core/time.h"
#include "engine/ui/animation.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

class AnimationTest : public UiTest {
 protected:
  // Builds a panel with an Icon child and a clip of one second that moves and fades the panel
  // while it scales and turns the icon. The position curve ends at 0.5 s, half way through the
  // clip. Automatic playing is switched off so that each test decides when time starts.
  void SetUp() override {
    UiTest::SetUp();
    GameObject& panel = Box("Panel", {0, 0}, {100, 100});
    Box("Icon", {0, 0}, {10, 10}, &panel.transform());
    group = &panel.AddComponent<CanvasGroup>();
    clip = std::make_shared<AnimationClip>("Show");
    clip->SetCurve("", AnimationClip::Property::AnchoredPositionX, {{0, -500}, {0.5f, 0}});
    clip->SetCurve("", AnimationClip::Property::Alpha, AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetCurve("Icon", AnimationClip::Property::ScaleX, AnimationCurve::Linear(0, 1, 1, 3));
    clip->SetCurve("Icon", AnimationClip::Property::RotationZ, AnimationCurve::Linear(0, 0, 1, 90));
    animation = &panel.AddComponent<Animation>();
    animation->SetPlayAutomatically(false);
    animation->AddClip(clip);
    panelRect = panel.GetComponent<RectTransform>();
    icon = &panel.transform().Find("Icon")->gameObject();
  }
  // Restores the time scale that the pause test sets to zero.
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    UiTest::TearDown();
  }

  CanvasGroup* group = nullptr;
  // Shared with the Animation, so a wrap mode set here after AddClip still affects playback.
  std::shared_ptr<AnimationClip> clip;
  Animation* animation = nullptr;
  RectTransform* panelRect = nullptr;
  GameObject* icon = nullptr;
};

TEST_F(AnimationTest, KeyframesDrivePositionAlphaScaleAndRotation) {
  ASSERT_TRUE(animation->Play("Show"));
  EXPECT_FLOAT_EQ(panelRect->AnchoredPosition().x, -500.0f) << "playing applies the first frame at once";
  // A quarter of the clip is half of the position curve, hence -250. Alpha is 0.25, scale 1 + 2 *
  // 0.25 = 1.5 and rotation 90 * 0.25 = 22.5 degrees.
  animation->Advance(0.25f);
  EXPECT_FLOAT_EQ(panelRect->AnchoredPosition().x, -250.0f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
  EXPECT_FLOAT_EQ(icon->transform().LocalScale().x, 1.5f);
  EXPECT_NEAR(icon->transform().LocalEulerAngles().z, 22.5f, 1e-3f);
  animation->Advance(0.5f);
  EXPECT_FLOAT_EQ(panelRect->AnchoredPosition().x, 0.0f) << "after its last key a curve holds its value";
  EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
}

TEST_F(AnimationTest, AClipPlayedOnceEndsOnItsLastValuesAndSaysSo) {
  std::vector<std::string> finished;
  animation->OnFinished().AddListener([&](const std::string& name) { finished.push_back(name); });
  animation->Play();
  // Runs past the one-second end, so the checks see the held last values and a single finish
  // event.
  for (int i = 0; i < 60; ++i) Frame();  // 1.2 s
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_EQ(finished, std::vector<std::string>{"Show"});
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(icon->transform().LocalScale().x, 3.0f);
}

TEST_F(AnimationTest, LoopsAndPingPongsWrapTime) {
  clip->SetWrapMode(AnimationClip::WrapMode::Loop);
  animation->Play();
  // Loop wraps 1.25 s to 0.25 s. PingPong runs backwards in the second pass, so the same time
  // reads the curve at 2 - 1.25 = 0.75 s.
  animation->Advance(1.25f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
  EXPECT_TRUE(animation->IsPlaying());
  clip->SetWrapMode(AnimationClip::WrapMode::PingPong);
  animation->SetTime(1.25f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
}

TEST_F(AnimationTest, UnscaledAnimationsKeepGoingWhileTheGameIsPaused) {
  Time::SetTimeScale(0.0f);
  animation->Play();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f) << "a normal animation waits for game time";
  // Switching the mode does not make up for the paused frames: only the ten frames of 0.02 s that
  // follow count, giving 0.2.
  animation->SetUpdateMode(Animation::UpdateMode::UnscaledTime);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(group->Alpha(), 0.2f, 1e-4f);
}

TEST_F(AnimationTest, AlphaWithoutAGroupFadesTheGraphic) {
  auto fade = std::make_shared<AnimationClip>("Fade");
  // The CanvasGroup sits on the panel and not on Icon, so the alpha curve ends up in the colour of
  // the icon's Image.
  fade->SetCurve("Icon", AnimationClip::Property::Alpha, AnimationCurve::Linear(0, 1, 1, 0));
  animation->AddClip(fade);
  animation->Play("Fade");
  animation->Advance(0.5f);
  EXPECT_FLOAT_EQ(icon->GetComponent<Image>()->GetColor().a, 0.5f);
  EXPECT_FALSE(animation->Play("Missing"));
  EXPECT_TRUE(animation->IsPlaying("Fade")) << "asking for a missing clip leaves the playing one";
}

}  // namespace
}  // namespace vk::engine::testing
