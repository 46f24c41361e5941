// The UI ray cast and the delivery of pointer events from the mouse, touches and navigation.

#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/execute_events.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vk::engine::testing {
namespace {

// Writes what it receives into a shared log: "<object> enter", "... exit", "... down", "... up", "... click".
class Recorder : public Behaviour<Recorder>,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  // The log is kept by address, so it must exist whenever an event can arrive.
  explicit Recorder(std::vector<std::string>& log) : log_(&log) {}
  void OnPointerEnter(PointerEventData& d) override { Write("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Write("exit", d); }
  void OnPointerDown(PointerEventData& d) override { Write("down", d); }
  void OnPointerUp(PointerEventData& d) override { Write("up", d); }
  void OnPointerClick(PointerEventData& d) override { Write("click", d); }

 private:
  // The suffix tells events built by code from those that came from a pointer.
  void Write(const char* what, const PointerEventData& d) {
    log_->push_back(gameObject().Name() + " " + what + (d.synthetic ? " (synthetic)" : ""));
  }
  std::vector<std::string>* log_;
};

class RaycastTest : public UiTest {};

TEST_F(RaycastTest, TheTopmostTargetWins) {
  // Positions are centres: Back covers x from -200 to 200, Front from 0 to 100, and Badge from
  // -110 to -90.
  GameObject& back = Box("Back", {0, 0}, {400, 400});
  GameObject& front = Box("Front", {50, 0}, {100, 100});  // a later sibling: drawn over Back
  GameObject& badge = Box("Badge", {-100, 0}, {20, 20}, &back.transform());  // a child of Back
  std::vector<Graphic*> hits;
  events->RaycastAll(Screen({50, 0}), hits);
  // Both elements under the point are listed, topmost first; Badge lies elsewhere and is left out.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(&hits[0]->gameObject(), &front);
  EXPECT_EQ(&hits[1]->gameObject(), &back);
  EXPECT_EQ(&events->Raycast(Screen({-100, 0}))->gameObject(), &badge) << "a child lies over its parent";
  badge.transform().SetParent(&front.transform(), false);
  // Now relative to Front's centre: 50 - 30 puts Badge at x 20, still inside Front, so the two
  // compete for the point.
  badge.GetComponent<RectTransform>()->SetAnchoredPosition({-30, 0});
  EXPECT_EQ(&events->Raycast(Screen({20, 0}))->gameObject(), &badge) << "moved onto Front, it lies over Front";
  EXPECT_EQ(&events->Raycast(Screen({-150, 0}))->gameObject(), &back);
  EXPECT_EQ(events->Raycast(Screen({300, 0})), nullptr);
}

TEST_F(RaycastTest, HiddenAndNonTargetElementsAreSkipped) {
  GameObject& back = Box("Back", {0, 0}, {400, 400});
  GameObject& front = Box("Front", {0, 0}, {100, 100});
  // The result is dereferenced without a check, which relies on Back lying under the point
  // whatever happens to Front.
  auto top = [&] { return &events->Raycast(Screen({0, 0}))->gameObject(); };
  ASSERT_EQ(top(), &front);
  // Each case pairs a way to hide Front with the step that undoes it. The undoing must be
  // complete, because the next case goes on with the same object. For the group this takes a
  // frame, since a destroyed component stays until the frame ends.
  struct Case {
    const char* what;
    std::function<void()> hide, show;
  } cases[] = {
      {"inactive object", [&] { front.SetActive(false); }, [&] { front.SetActive(true); }},
      {"disabled image", [&] { front.GetComponent<Image>()->SetEnabled(false); },
       [&] { front.GetComponent<Image>()->SetEnabled(true); }},
      {"not a raycast target", [&] { front.GetComponent<Image>()->SetRaycastTarget(false); },
       [&] { front.GetComponent<Image>()->SetRaycastTarget(true); }},
      {"group that lets pointers through", [&] { front.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
       [&] { Destroy(*front.GetComponent<CanvasGroup>()); Frame(); }},
  };
  for (const Case& c : cases) {
    c.hide();
    // Back must win, not merely Front lose: the ray passes through a skipped element to what lies
    // below.
    EXPECT_EQ(top(), &back) << c.what;
    c.show();
    EXPECT_EQ(top(), &front) << c.what << " restored";
  }
  // A transparent image still takes the pointer: it hides what is behind it on purpose.
  front.GetComponent<Image>()->SetColor(Color::Clear());
  EXPECT_EQ(top(), &front);
}

TEST_F(RaycastTest, HigherSortingOrdersLieOnTop) {
  Box("Low", {0, 0}, {100, 100});
  // A root of its own with its own canvas, so the sorting orders of two canvases decide, not the
  // order of siblings.
  GameObject& overlay = UiElement::Create("Overlay", nullptr);
  Canvas& high = overlay.AddComponent<Canvas>();
  high.SetSortingOrder(10);
  GameObject& popup = Box("Popup", {0, 0}, {50, 50}, &overlay.transform());
  EXPECT_EQ(&events->Raycast(Screen({0, 0}))->gameObject(), &popup);
  // Below the fixture's canvas now, so the same point finds Low although Popup has not moved.
  high.SetSortingOrder(-1);
  EXPECT_EQ(events->Raycast(Screen({0, 0}))->gameObject().Name(), "Low");
}

class PointerEventsTest : public UiTest {
 protected:
  // Hands the object back so that a box can be created and recorded in one expression.
  GameObject& Recorded(GameObject& o) {
    o.AddComponent<Recorder>(log);
    return o;
  }
  // Returns the events since the last call and starts afresh, so each check sees just its own
  // step. The clear is needed because a moved-from vector has no guaranteed content.
  std::vector<std::string> Take() {
    std::vector<std::string> out = std::move(log);
    log.clear();
    return out;
  }
  std::vector<std::string> log;
};

TEST_F(PointerEventsTest, EnterExitAndClickFromTheMouse) {
  Recorded(Box("A", {-200, 0}, {100, 100}));
  Recorded(Box("B", {200, 0}, {100, 100}));
  // The gap between the boxes: A ends at x -150 and B begins at 150.
  pointers.MoveMouse(Screen({0, 0}));
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(events->IsPointerOverGameObject());
  pointers.MoveMouse(Screen({-200, 0}));
  Frame();
  EXPECT_EQ(Take(), std::vector<std::string>{"A enter"});
  EXPECT_TRUE(events->IsPointerOverGameObject());
  pointers.PressMouse();
  Frame();
  pointers.ReleaseMouse();
  Frame();
  // The click follows the release, and it comes because press and release both fell on A.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A down", "A up", "A click"}));
  pointers.MoveMouse(Screen({200, 0}));
  Frame();
  // The old element is left before the new one is entered.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A exit", "B enter"}));
  Frame();
  EXPECT_TRUE(Take().empty()) << "staying over B sends nothing more";
}

TEST_F(PointerEventsTest, AReleaseElsewhereIsNoClick) {
  Recorded(Box("A", {-200, 0}, {100, 100}));
  Recorded(Box("B", {200, 0}, {100, 100}));
  pointers.MoveMouse(Screen({-200, 0}));
  pointers.PressMouse();
  Frame();
  pointers.MoveMouse(Screen({200, 0}));
  pointers.ReleaseMouse();
  Frame();
  // The release goes to A, which took the press, although the pointer is over B by then. Movement
  // is handled before the button, so exit and enter come ahead of A's up, and neither box is
  // clicked.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A down", "A exit", "B enter", "A up"}));
}

TEST_F(PointerEventsTest, MovingInsideAParentKeepsItEnteredAndEventsBubbleUp) {
  GameObject& panel = Recorded(Box("Panel", {0, 0}, {600, 400}));
  Recorded(Box("Left", {-150, 0}, {100, 100}, &panel.transform()));
  // It has an image, so the ray stops at it, but no recorder, so presses have to climb to the
  // panel.
  GameObject& right = Box("Right", {150, 0}, {100, 100}, &panel.transform());  // no handlers of its own
  (void)right;
  pointers.MoveMouse(Screen({-150, 0}));
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Panel enter", "Left enter"})) << "outermost first";
  pointers.MoveMouse(Screen({150, 0}));
  Frame();
  EXPECT_EQ(Take(), std::vector<std::string>{"Left exit"}) << "the panel holds both, it is not left";
  pointers.PressMouse();
  Frame();
  pointers.ReleaseMouse();
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Panel down", "Panel up", "Panel click"}))
      << "Right takes no events, its parent does";
  // The panel ends at x 300, so this point is outside both it and its children.
  pointers.MoveMouse(Screen({900, 0}));
  Frame();
  EXPECT_EQ(Take(), std::vector<std::string>{"Panel exit"});
}

TEST_F(PointerEventsTest, TouchesEnterClickAndLeaveWhenLifted) {
  Recorded(Box("A", {0, 0}, {100, 100}));
  // The first argument identifies the finger; ending the touch and asking about it later use the
  // same number.
  pointers.BeginTouch(0, Screen({10, 10}));
  Frame();
  pointers.EndTouch(0);
  Frame();
  // Unlike a mouse, a lifted finger is nowhere any more, so an exit follows the click.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A down", "A up", "A click", "A exit"}));
  // A tap that begins and ends within one frame still clicks.
  pointers.BeginTouch(3, Screen({0, 0}));
  pointers.EndTouch(3);
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A down", "A up", "A click", "A exit"}));
  // Two fingers are separate pointers.
  pointers.BeginTouch(1, Screen({0, 0}));
  // A reaches only to x 50, so this finger touches nothing and adds no events to the log.
  pointers.BeginTouch(2, Screen({300, 0}));
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A down"}));
  // The answer is per finger: number 1 rests on A while number 2 is over empty space.
  EXPECT_TRUE(events->IsPointerOverGameObject(1));
  EXPECT_FALSE(events->IsPointerOverGameObject(2));
}

TEST_F(PointerEventsTest, SyntheticEventsGoToTheChosenElementOnly) {
  GameObject& panel = Recorded(Box("Panel", {0, 0}, {600, 400}));
  GameObject& item = Recorded(Box("Item", {0, 0}, {100, 100}, &panel.transform()));
  PointerEventData data;
  data.synthetic = true;
  // Execute calls the handlers of the given object and does not climb, so the panel around the
  // item logs nothing.
  EXPECT_TRUE(ExecuteEvents::Execute(item, UiEventKind::PointerEnter, data));
  EXPECT_TRUE(ExecuteEvents::Execute(item, UiEventKind::PointerClick, data));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Item enter (synthetic)", "Item click (synthetic)"}));
  item.GetComponent<Recorder>()->SetEnabled(false);
  EXPECT_FALSE(ExecuteEvents::Execute(item, UiEventKind::PointerClick, data)) << "a disabled handler takes nothing";
  // The hierarchy version climbs past the disabled recorder and returns the object that took the
  // event.
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(&item, UiEventKind::PointerClick, data), &panel);
  EXPECT_EQ(Take(), std::vector<std::string>{"Panel click (synthetic)"});
}

TEST_F(PointerEventsTest, ButtonsTintOnHoverAndPressAndClickWhenInteractable) {
  GameObject& o = Box("Play", {0, 0}, {200, 80});
  Button& button = o.AddComponent<Button>();
  // Five different colours, so that the image's colour alone tells which state the button is in.
  ColorBlock colors;
  colors.normalColor = Color(0.2f, 0.2f, 0.2f);
  colors.highlightedColor = Color(0.5f, 0.5f, 0.5f);
  colors.pressedColor = Color(0.8f, 0.8f, 0.8f);
  colors.selectedColor = Color(0.3f, 0.3f, 0.6f);
  colors.disabledColor = Color(0.1f, 0.1f, 0.1f, 0.5f);
  button.SetColors(colors);
  Image* image = o.GetComponent<Image>();
  // Nobody set a target: the button uses the image on its own object.
  ASSERT_EQ(button.TargetGraphic(), image);
  int clicks = 0;
  button.OnClick().AddListener([&] { ++clicks; });
  // The normal colour is there before any frame has run.
  EXPECT_EQ(image->GetColor(), colors.normalColor);
  pointers.MoveMouse(Screen({0, 0}));
  Frame();
  EXPECT_EQ(image->GetColor(), colors.highlightedColor);
  pointers.PressMouse();
  Frame();
  EXPECT_EQ(image->GetColor(), colors.pressedColor);
  pointers.ReleaseMouse();
  Frame();
  EXPECT_EQ(clicks, 1);
  // The press also selected the button, but while the pointer is over it the highlight takes
  // precedence over the selected colour.
  EXPECT_EQ(image->GetColor(), colors.highlightedColor);
  // The button ends at x 100, so the pointer is now over empty space, for this check and for the
  // press that follows.
  pointers.MoveMouse(Screen({500, 0}));
  Frame();
  EXPECT_EQ(image->GetColor(), colors.selectedColor) << "the press selected it";
  pointers.PressMouse();
  Frame();
  pointers.ReleaseMouse();
  Frame();
  EXPECT_EQ(image->GetColor(), colors.normalColor) << "a press on empty space clears the selection";
  EXPECT_EQ(clicks, 1);

  // Not interactable, or under a group that switches interaction off: grey and no clicks.
  for (int way = 0; way < 2; ++way) {
    // The first round uses the button's own switch, the second a group on the same object, with
    // the button itself left interactable.
    if (way == 0) button.SetInteractable(false);
    CanvasGroup* group = way == 1 ? &o.AddComponent<CanvasGroup>() : nullptr;
    if (group != nullptr) group->SetInteractable(false);
    pointers.MoveMouse(Screen({0, 0}));
    pointers.PressMouse();
    Frame();
    pointers.ReleaseMouse();
    Frame();
    EXPECT_EQ(clicks, 1) << "way " << way;
    EXPECT_EQ(image->GetColor(), colors.disabledColor) << "way " << way;
    // Undone before the next round, so that the group alone is tested there and the button can be
    // clicked again after the loop.
    button.SetInteractable(true);
    if (group != nullptr) group->SetInteractable(true);
  }
  PointerEventData synthetic;
  synthetic.synthetic = true;
  // Needs no pointer position and no frame: the button's click handler is called directly, raising
  // the count from 1 to 2.
  ExecuteEvents::Execute(o, UiEventKind::PointerClick, synthetic);
  EXPECT_EQ(clicks, 2) << "navigation clicks the same way";
}

TEST_F(PointerEventsTest, ADestroyedElementUnderThePointerIsLeftQuietly) {
  GameObject& a = Recorded(Box("A", {0, 0}, {100, 100}));
  pointers.MoveMouse(Screen({0, 0}));
  Frame();
  Destroy(a);
  // The object is still present during this frame and is removed at its end; the frame after it is
  // the first to run without the object.
  Frame();
  Frame();
  EXPECT_FALSE(events->IsPointerOverGameObject());
  // No exit is logged, because the recorder went away together with its object.
  EXPECT_EQ(Take(), std::vector<std::string>{"A enter"});
}

TEST_F(PointerEventsTest, AStillPointerLeavesAHiddenElementAndPressesWhatAppearedUnderIt) {
  Recorded(Box("Back", {0, 0}, {400, 400}));
  GameObject& front = Recorded(Box("Front", {0, 0}, {100, 100}));
  pointers.MoveMouse(Screen({0, 0}));
  Frame();
  EXPECT_EQ(Take(), std::vector<std::string>{"Front enter"});
  front.SetActive(false);
  Frame();
  // Front's own exit is missing because an inactive object's handlers receive nothing.
  EXPECT_EQ(Take(), std::vector<std::string>{"Back enter"}) << "the pointer did not move, Front went away";
  EXPECT_EQ(events->PointerEnter(), &events->Raycast(Screen({0, 0}))->gameObject());
  Frame();
  EXPECT_TRUE(Take().empty());
  // Front returns and the button goes down before the next frame, so that frame must look again at
  // what is under the pointer before it delivers the press.
  front.SetActive(true);
  pointers.PressMouse();
  Frame();
  pointers.ReleaseMouse();
  Frame();
  // Back is exited here because Front is its sibling; a parent would have stayed entered.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Back exit", "Front enter", "Front down", "Front up", "Front click"}))
      << "a press under a still pointer lands on what is there now";
}

using WidgetTemplateTest = UiTest;

TEST_F(WidgetTemplateTest, CopiesOfAWidgetTreeAreIndependent) {
  Template t("Card");
  GameObject& root = t.Root();
  root.AddComponent<RectTransform>().SetSizeDelta({300, 100});
  GameObject& face = UiElement::Create(t, "Face");
  // The face fills the whole root, so a ray anywhere on the card meets the face's image.
  face.GetComponent<RectTransform>()->Stretch();
  Image& faceImage = face.AddComponent<Image>(Color::Blue());
  Button& templateButton = root.AddComponent<Button>();
  // The target sits on a child, so a copied button must be pointed at the copied child, or both
  // copies would tint the template's image.
  templateButton.SetTargetGraphic(&faceImage);
  templateButton.OnClick().AddListener([] { FAIL() << "a template's listener is not copied"; });

  GameObject& first = Instantiate(t, &canvas->transform());
  GameObject& second = Instantiate(t, &canvas->transform());
  // The cards are 300 wide, so centres at -400 and 400 keep them apart: the first ends at x -250
  // and the second begins at 250.
  first.GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});
  second.GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
  Button* b1 = first.GetComponent<Button>();
  Button* b2 = second.GetComponent<Button>();
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->TargetGraphic(), first.transform().Find("Face")->gameObject().GetComponent<Image>())
      << "the copy tints its own face";
  EXPECT_NE(b1->TargetGraphic(), b2->TargetGraphic());
  int clicks1 = 0, clicks2 = 0;
  b1->OnClick().AddListener([&] { ++clicks1; });
  b2->OnClick().AddListener([&] { ++clicks2; });
  pointers.MoveMouse(Screen({400, 0}));
  pointers.PressMouse();
  Frame();
  pointers.ReleaseMouse();
  Frame();
  EXPECT_EQ(clicks1, 0);
  // The press lands on the second card's face and climbs to the button on its root, so that card's
  // listener alone is called.
  EXPECT_EQ(clicks2, 1);
  EXPECT_EQ(&events->Raycast(Screen({400, 0}))->gameObject(), &second.transform().Find("Face")->gameObject());
}

}  // namespace
}  // namespace vk::engine::testing
