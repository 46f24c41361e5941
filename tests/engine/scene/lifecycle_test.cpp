/*
 * Drives game objects through whole frames of a Runtime and compares the lifecycle calls they
 * receive, in exact order, with an expected list. Small behaviours append "label.Method" strings
 * to one shared journal. The fixture empties it before each test, and tests empty it again after
 * their preparing frames, so a comparison holds just the calls under study. Calls made outside a
 * frame, such as Awake when a component is added, land in the same journal, so where a test clears
 * it decides what the expected list must contain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace vk::engine {
namespace {

// Shared by the components, which write to it, and the tests, which read it; being at namespace
// scope, it can be used in lambdas without a capture.
std::vector<std::string> journal;

// Writes every lifecycle call it receives, prefixed with its label.
class Recorder : public Behaviour<Recorder> {
 public:
  explicit Recorder(std::string label) : label(std::move(label)) {}
  std::string label;
  // Points at another recorder of the same tree, to show what copying does to references between
  // components.
  Recorder* partner = nullptr;

 protected:
  void Awake() override { journal.push_back(label + ".Awake"); }
  void OnEnable() override { journal.push_back(label + ".OnEnable"); }
  void Start() override { journal.push_back(label + ".Start"); }
  void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
  void Update() override { journal.push_back(label + ".Update"); }
  void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
  // Replaces the reference into the original tree with its counterpart in the copy. Without this a
  // copied body would still point at the template's wheel.
  void RemapReferences(const CloneMap& map) override { partner = map.Remap(partner); }
};

// Only per-frame work, and only late in the frame: the loop drops it from the other phases.
class LateOnly : public Behaviour<LateOnly> {
 public:
  explicit LateOnly(std::string label) : label(std::move(label)) {}
  std::string label;

 protected:
  void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
};

// Adds a recorder in its Update, once.
class Spawner : public Behaviour<Spawner> {
 protected:
  void Update() override {
    journal.push_back("spawner.Update");
    // The component is added while the Update pass is running, which is the case the order test
    // needs. The flag keeps later frames from adding another.
    if (!spawned_) gameObject().AddComponent<Recorder>("spawned");
    spawned_ = true;
  }

 private:
  bool spawned_ = false;
};

// Runs `action` in its Update.
class Hook : public Behaviour<Hook> {
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    journal.push_back("hook.Update");
    // Calling an empty std::function throws, so a hook without an action just logs its Update.
    if (action) action();
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // Drops whatever an earlier test left in the journal, since the vector outlives the fixture.
  void SetUp() override { journal.clear(); }
  Runtime runtime;
};

TEST_F(LifecycleTest, FrameRunsPhasesInOrder) {
  GameObject& o = GameObject::Create("O");
  o.AddComponent<Recorder>("a");
  o.AddComponent<Recorder>("b");
  // Awake and OnEnable run inside AddComponent, before any frame, so a is fully enabled before b
  // wakes.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  journal.clear();
  runtime.Frame(0.02f);  // exactly one physics step
  // A phase finishes for both components before the next phase begins, and Start comes ahead of
  // the first physics step.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                               "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Unused time carries over between frames. With a step of 0.02, two frames of 0.01 make one step;
// a frame of 0.05 then adds two, for a total of 3, and leaves 0.01 owing.
TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  GameObject::Create("O").AddComponent<Recorder>("a");
  auto fixedCount = [] { return std::count(journal.begin(), journal.end(), std::string("a.FixedUpdate")); };
  runtime.Frame(0.01f);
  EXPECT_EQ(fixedCount(), 0);
  runtime.Frame(0.01f);
  EXPECT_EQ(fixedCount(), 1);
  runtime.Frame(0.05f);  // owes two and a half steps
  EXPECT_EQ(fixedCount(), 3);
  // At scale zero no scaled time builds up, so the physics count stays at 3, while Update still
  // runs: 3 earlier frames and 10 now give 13.
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) runtime.Frame(0.1f);
  EXPECT_EQ(fixedCount(), 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("a.Update")), 13);
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationEnablesWithoutASecondStart) {
  GameObject& parent = GameObject::Create("P");
  GameObject& child = GameObject::Create("C", &parent.transform());
  child.AddComponent<Recorder>("c");
  runtime.Frame(0.02f);
  journal.clear();
  // Switching off the parent changes the child's effective state but not its own flag, which is
  // why the child comes back by itself when the parent does.
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  runtime.Frame(0.02f);
  parent.SetActive(true);
  runtime.Frame(0.02f);
  // The frame spent inactive adds nothing between OnDisable and OnEnable, and Start is missing
  // because it ran in the first frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update",
                                               "c.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectFirstBecomesActive) {
  GameObject& o = GameObject::Create("O");
  o.SetActive(false);
  Recorder& r = o.AddComponent<Recorder>("r");
  // The component is disabled as well as its object, which separates the two conditions: Awake
  // needs just an active object, while OnEnable also needs the component to be enabled.
  r.SetEnabled(false);
  EXPECT_TRUE(journal.empty());
  o.SetActive(true);
  EXPECT_EQ(journal, std::vector<std::string>{"r.Awake"});
  r.SetEnabled(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& o = GameObject::Create("Doomed");
  GameObject::Create("Child", &o.transform()).AddComponent<Recorder>("child");
  o.AddComponent<Recorder>("o");
  WeakHandle<GameObject> handle = o.Handle();
  runtime.Frame(0.02f);
  journal.clear();
  // This marks the object; removal happens at the end of the next Frame, so references to it stay
  // usable until then.
  Destroy(o);
  // Still intact for the rest of the frame.
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->Name(), "Doomed");
  EXPECT_TRUE(handle->IsDestroyPending());
  runtime.Frame(0.02f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
  // The closing calls are the last four entries, after the ordinary calls of that frame. The
  // parent's component ends before the child's, although the child's was added first.
  std::vector<std::string> ends(journal.end() - 4, journal.end());
  EXPECT_EQ(ends, (std::vector<std::string>{"o.OnDisable", "o.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
  // The destroyed object still took part in the frame it was destroyed in.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "o.Update"), journal.end());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject& o = GameObject::Create("O");
  Recorder& r = o.AddComponent<Recorder>("r");
  WeakHandle<Component> handle = r.Handle();
  Destroy(r);
  EXPECT_TRUE(handle);
  runtime.Frame(0.02f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  // The object still has its transform, so the count leaves transforms out.
  EXPECT_EQ(runtime.ComponentCount(), 0u);
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  Template car("Car");
  Recorder& body = car.Root().AddComponent<Recorder>("body");
  GameObject& wheel = car.CreateChild("Wheel");
  wheel.transform().SetLocalPosition({1, 0, 2});
  wheel.SetLayer(10);
  Recorder& wheelRecorder = wheel.AddComponent<Recorder>("wheel");
  // A reference from one part of the template to another, which each copy must turn into a
  // reference within itself.
  body.partner = &wheelRecorder;
  EXPECT_TRUE(journal.empty()) << "nothing runs on a template";

  GameObject& copy = Instantiate(car);
  copy.transform().SetPosition({100, 0, 0});
  EXPECT_EQ(journal, (std::vector<std::string>{"body.Awake", "body.OnEnable", "wheel.Awake", "wheel.OnEnable"}));
  Transform* copiedWheel = copy.transform().Find("Wheel");
  ASSERT_NE(copiedWheel, nullptr);
  EXPECT_EQ(copiedWheel->gameObject().Layer(), 10);
  // The wheel keeps its local x of 1 under a copy moved to x 100, so its world x is 101.
  EXPECT_FLOAT_EQ(copiedWheel->Position().x, 101.0f);
  Recorder* copiedBody = copy.GetComponent<Recorder>();
  ASSERT_NE(copiedBody, nullptr);
  EXPECT_EQ(copiedBody->partner, copiedWheel->gameObject().GetComponent<Recorder>());
  EXPECT_NE(copiedBody, &body);
  // The template is untouched and can be instantiated again.
  EXPECT_EQ(body.partner, &wheelRecorder);
  GameObject& second = Instantiate(car);
  EXPECT_NE(&second, &copy);
  // Two copies with two recorders each make 4; the template's own recorders are not counted.
  EXPECT_EQ(runtime.ComponentCount(), 4u);
}

TEST_F(LifecycleTest, InstantiatingALiveObjectPlacesTheCopyUnderAParent) {
  GameObject& original = GameObject::Create("Tile");
  original.AddComponent<Recorder>("tile");
  original.SetActive(false);
  GameObject& holder = GameObject::Create("Holder");
  GameObject& copy = Instantiate(original, &holder.transform());
  EXPECT_EQ(copy.transform().Parent(), &holder.transform());
  // The copy takes over the original's inactive flag, even under an active parent, and has to be
  // switched on itself.
  EXPECT_FALSE(copy.ActiveSelf());
  copy.SetActive(true);
  EXPECT_TRUE(copy.GetComponent<Recorder>()->IsActiveAndEnabled());
}

// Components with nothing to do in a phase leave it; the others keep their creation order through
// destruction, additions during a pass and disabling.
TEST_F(LifecycleTest, PhasesKeepCreationOrderAsIdleComponentsLeave) {
  GameObject& o = GameObject::Create("O");
  LateOnly& first = o.AddComponent<LateOnly>("first");
  Recorder& a = o.AddComponent<Recorder>("a");
  o.AddComponent<LateOnly>("second");
  o.AddComponent<Spawner>();
  o.AddComponent<Recorder>("b");
  runtime.Frame(0.02f);
  journal.clear();
  runtime.Frame(0.02f);  // the recorder spawned last frame takes part from its Start on
  // The spawned recorder was added during the last Update pass and starts only now. It comes last
  // in each phase because it was created last, and the LateOnly components show up in LateUpdate
  // alone.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawned.Start", "a.FixedUpdate", "b.FixedUpdate", "spawned.FixedUpdate",
                                               "a.Update", "spawner.Update", "b.Update", "spawned.Update",
                                               "first.LateUpdate", "a.LateUpdate", "second.LateUpdate", "b.LateUpdate",
                                               "spawned.LateUpdate"}));
  Destroy(a);
  first.SetEnabled(false);
  runtime.Frame(0.02f);
  journal.clear();
  // Added after a was destroyed and first disabled, to check that a newcomer goes to the end and
  // does not fill a gap.
  o.AddComponent<LateOnly>("third");
  runtime.Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.FixedUpdate", "spawned.FixedUpdate", "spawner.Update", "b.Update",
                                               "spawned.Update", "second.LateUpdate", "b.LateUpdate",
                                               "spawned.LateUpdate", "third.LateUpdate"}));
  first.SetEnabled(true);
  journal.clear();
  runtime.Frame(0.02f);
  // Two FixedUpdate calls, three Update calls and five LateUpdate calls make 10, so index 5 is the
  // first LateUpdate. Finding first there shows that it returned to its creation place instead of
  // the end.
  EXPECT_EQ(journal.size(), 10u);
  EXPECT_EQ(journal[5], "first.LateUpdate");
}

// Enabling and disabling during a pass: what is switched on ahead of the running component is called in
// the same pass, what is switched on behind it waits for the next frame, and what is switched off is
// not called, whether it stood behind or ahead.
TEST_F(LifecycleTest, SwitchingComponentsDuringAPassKeepsTheOrderOfCalls) {
  GameObject& o = GameObject::Create("O");
  Recorder& early = o.AddComponent<Recorder>("early");
  Recorder& behind = o.AddComponent<Recorder>("behind");
  Hook& hook = o.AddComponent<Hook>();
  Recorder& ahead = o.AddComponent<Recorder>("ahead");
  Recorder& doomed = o.AddComponent<Recorder>("off");
  o.AddComponent<Recorder>("last");
  runtime.Frame(0.02f);  // all started
  behind.SetEnabled(false);
  ahead.SetEnabled(false);
  // A frame with both switched off lets the loop pass over them before the hook switches them on
  // again.
  runtime.Frame(0.02f);
  // Runs from the hook's place in the middle of the pass: early has already been called, behind
  // has been passed, and ahead and off are still to come.
  hook.action = [&] {
    early.SetEnabled(false);
    behind.SetEnabled(true);
    ahead.SetEnabled(true);
    doomed.SetEnabled(false);
    hook.action = nullptr;
  };
  journal.clear();
  runtime.Frame(0.02f);
  auto updates = [] {
    std::vector<std::string> u;
    for (const std::string& entry : journal) {
      // The length test keeps the unsigned subtraction from wrapping around. The dot in ".Update"
      // matters too: without it, FixedUpdate and LateUpdate entries would match.
      if (entry.size() > 7 && entry.compare(entry.size() - 7, 7, ".Update") == 0) u.push_back(entry);
    }
    return u;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "hook.Update", "ahead.Update", "last.Update"}));
  journal.clear();
  runtime.Frame(0.02f);
  // One frame later early is gone, and behind runs in its creation place, before the hook.
  EXPECT_EQ(updates(), (std::vector<std::string>{"behind.Update", "hook.Update", "ahead.Update", "last.Update"}));
}

}  // namespace
}  // namespace vk::engine
