// The UI driven by the input devices: SDL mouse and finger events through the input system reach the
// element under them as pointer events.

#include <SDL2/SDL.h>

#include "engine/input/input_system.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/input_pointer_source.h"
#include "tests/engine/input/sdl_events.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

// Feeds SDL mouse and finger events to an input system running on the same runtime as the canvas,
// and checks which pointer events a box logs. Each step queues its events and then runs one frame,
// so the log follows the order of the frames. The mouse is logged as pointer -1 and the finger as
// pointer 0.
class ClickLog : public Component, public IPointerEnterHandler, public IPointerExitHandler, public IPointerClickHandler {
 public:
  std::vector<std::string> log;
  void OnPointerEnter(PointerEventData& d) override { log.push_back("enter " + std::to_string(d.pointerId)); }
  void OnPointerExit(PointerEventData& d) override { log.push_back("exit " + std::to_string(d.pointerId)); }
  void OnPointerClick(PointerEventData& d) override { log.push_back("click " + std::to_string(d.pointerId)); }
};

class InputPointerSourceTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    runtime.AddSystem(input);
    // Replaces the manual source that UiTest::SetUp installed, so this has to follow the base
    // call.
    events->SetPointerSource(&source);
  }
  void Step(std::initializer_list<SDL_Event> sdlEvents = {}) {
    for (const SDL_Event& e : sdlEvents) input.QueueEvent(Platform(e));
    Frame();
  }
  InputSystem input;
  InputPointerSource source;
};

TEST_F(InputPointerSourceTest, MouseEntersClicksAndLeavesAnElement) {
  // A box at the canvas centre: screen pixels 860..1060 across, rows 440..640 from the top.
  ClickLog& box = Box("Box", {0, 0}, {200, 200}).AddComponent<ClickLog>();
  Step({MouseMotion(100, 100)});
  Step({MouseMotion(960, 540)});
  Step({MouseButton(SDL_BUTTON_LEFT, true, 960, 540)});
  Step({MouseButton(SDL_BUTTON_LEFT, false, 960, 540)});
  Step({MouseMotion(100, 540)});
  EXPECT_EQ(box.log, (std::vector<std::string>{"enter -1", "click -1", "exit -1"}));
}

TEST_F(InputPointerSourceTest, ATapOnTheElementClicksIt) {
  ClickLog& box = Box("Box", {0, 0}, {200, 200}).AddComponent<ClickLog>();
  // Finger positions are fractions of the window, so 0.5, 0.5 is the centre of the box. SDL's
  // finger id 3 is logged as pointer 0.
  Step({Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
  Step({Finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
  Step();
  // Only the enter's place is fixed; the click may stand anywhere in the log.
  ASSERT_GE(box.log.size(), 2u);
  EXPECT_EQ(box.log[0], "enter 0");
  EXPECT_NE(std::find(box.log.begin(), box.log.end(), "click 0"), box.log.end());
}

}  // namespace
}  // namespace vk::engine::testing
