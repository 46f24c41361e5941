/*
 * Checks how finger and mouse events turn into the touches that Input reports, frame by frame.
 * Each test builds an InputWorld, gives Step the events of one frame, then reads the touches back
 * through Input's static calls. A touch is followed from Began through Moved or Stationary to
 * Ended or Canceled, and it stays listed for the frame that reports its end. The helpers collect
 * phases and ids in index order, so a comparison checks the count and order of touches as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "tests/engine/input/input_world.h"

namespace vk::engine {
namespace {

using namespace testing;

std::vector<TouchPhase> Phases() {
  std::vector<TouchPhase> phases;
  for (int i = 0; i < Input::TouchCount(); ++i) phases.push_back(Input::GetTouch(i).phase);
  return phases;
}

std::vector<int> Ids() {
  std::vector<int> ids;
  for (int i = 0; i < Input::TouchCount(); ++i) ids.push_back(Input::GetTouch(i).fingerId);
  return ids;
}

using P = TouchPhase;

TEST(Touches, PhasesFollowTheFingerAcrossFrames) {
  InputWorld world;
  world.Step({Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f)});
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, P::Began);
  // Platform y runs down and touch y runs up: x = 0.25 * 1920 = 480, y = (1 - 0.25) * 1080 = 810.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(480, 810)) << "pixels from the bottom-left corner";

  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, P::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::Zero());

  world.Step({Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f)});
  EXPECT_EQ(Input::GetTouch(0).phase, P::Moved);
  // The delta is in pixels too: (0.5 - 0.25) * 1920 = 480.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(480, 0));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(960, 810));

  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, P::Stationary);

  // The lift comes at a new height, so the ended touch must take its position from the lift event:
  // (1 - 0.5) * 1080 = 540.
  world.Step({Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  ASSERT_EQ(Input::TouchCount(), 1) << "a lifted finger is still there in the frame it lifts";
  EXPECT_EQ(Input::GetTouch(0).phase, P::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(960, 540));

  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Touches, ATapWithinOneFrameBeginsThenEndsInTheNext) {
  InputWorld world;
  // Down and up arrive together, yet one touch has one phase per frame, so the end is held back
  // until the next frame and a reader sees both.
  world.Step({Finger(SDL_FINGERDOWN, 1, 0.9f, 0.1f), Finger(SDL_FINGERUP, 1, 0.9f, 0.1f)});
  EXPECT_EQ(Phases(), (std::vector<P>{P::Began}));
  world.Step();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Touches, FingersKeepTheirOrderAndALiftedOneLeavesOneFrameLate) {
  InputWorld world;
  world.Step({Finger(SDL_FINGERDOWN, 10, 0.2f, 0.5f)});
  world.Step({Finger(SDL_FINGERDOWN, 20, 0.8f, 0.5f)});
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary, P::Began}));
  // Ids are handed out from 0 and are not the platform's finger numbers 10 and 20.
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));

  world.Step({Finger(SDL_FINGERUP, 10, 0.2f, 0.5f)});
  EXPECT_EQ(Phases(), (std::vector<P>{P::Ended, P::Stationary}));

  world.Step();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary}));
  // The second finger moves up to index 0 but keeps id 1, so a touch must be followed by its id
  // and not by its index.
  EXPECT_EQ(Ids(), (std::vector<int>{1}));
  EXPECT_EQ(Input::GetTouch(0).position.x, 0.8f * 1920);

  // The platform may reuse a lifted finger's number; the new touch takes the lowest free id.
  world.Step({Finger(SDL_FINGERDOWN, 10, 0.5f, 0.5f)});
  // The new touch gets id 0 yet is listed last: the order is that of arrival, not of ids.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 0}));
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary, P::Began}));
}

TEST(Touches, LosingTheFocusCancelsThem) {
  InputWorld world;
  world.Step({Finger(SDL_FINGERDOWN, 1, 0.2f, 0.5f)});
  world.Step({Finger(SDL_FINGERDOWN, 2, 0.7f, 0.5f), FocusLost()});
  // The finger put down in this very frame still reports Began first.
  EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled, P::Began}));
  world.Step();
  // The first finger has gone after its one Canceled frame, and the second now reports the cancel
  // that Began had delayed.
  EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled}));
  world.Step({Finger(SDL_FINGERUP, 1, 0.2f, 0.5f)});
  EXPECT_EQ(Input::TouchCount(), 0) << "the late lift of a cancelled finger is ignored";
}

TEST(Touches, TheMouseActsAsATouchOnlyWhenTheMappingAsks) {
  {
    // The inner scope ends this world before the second one starts, so the two never share the
    // static Input.
    InputWorld world;
    world.Step({MouseButton(SDL_BUTTON_LEFT, true, 100, 80)});
    EXPECT_EQ(Input::TouchCount(), 0);
  }
  InputMapping mapping = InputMapping::Defaults();
  mapping.SetSimulateTouchWithMouse(true);
  InputWorld world(mapping);
  world.Step({MouseButton(SDL_BUTTON_RIGHT, true, 100, 80)});
  EXPECT_EQ(Input::TouchCount(), 0) << "only the primary button touches";
  world.Step({MouseButton(SDL_BUTTON_LEFT, true, 100, 80)});
  ASSERT_EQ(Phases(), (std::vector<P>{P::Began}));
  // Mouse positions are already pixels, so just y is flipped: 1080 - 80 = 1000.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 1000));
  world.Step({MouseMotion(160, 80)});
  EXPECT_EQ(Phases(), (std::vector<P>{P::Moved}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(60, 0));
  world.Step({MouseButton(SDL_BUTTON_LEFT, false, 160, 80)});
  EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);

  // Mouse events the platform makes out of real fingers do not touch a second time.
  world.Step({MouseButton(SDL_BUTTON_LEFT, true, 100, 80, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Touches, FingersThePlatformMakesOutOfTheMouseAreIgnored) {
  InputWorld world;
  // The device id alone tells this finger from a real one.
  world.Step({Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
  EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace vk::engine
