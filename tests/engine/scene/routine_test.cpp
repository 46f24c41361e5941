/*
 * Checks when coroutines started on a component resume and when they end. The small routines at
 * the top wait in a loop or once and report through references to a test's local variables, and
 * Runtime::Frame moves them on. Each test gets its own Runtime, with one object and a Host
 * component that starts the routines. Several tests also read Routines().Count() to see that
 * finished or stopped routines are really dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

class Host : public Component {
 public:
  std::vector<std::string> log;
};

// Never returns by itself, so it runs until it is stopped from outside. The increment follows the
// wait, so starting the routine counts nothing. The coroutine keeps a reference, so count must
// outlive its last resume.
Routine CountFixedSteps(int& count) {
  for (;;) {
    co_await WaitForFixedUpdate{};
    ++count;
  }
}

Routine CountFrames(int& count) {
  for (;;) {
    co_await WaitForNextFrame{};
    ++count;
  }
}

Routine After(const WaitForSeconds& wait, bool& done) {
  co_await wait;
  done = true;
}

Routine AfterRealTime(float seconds, bool& done) {
  co_await WaitForSecondsRealtime(seconds);
  done = true;
}

class RoutineTest : public ::testing::Test {
 protected:
  Runtime runtime;
  GameObject& object = GameObject::Create("Host");
  Host& host = object.AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWait) {
  std::vector<int> seen;
  // State comes in as a parameter because a lambda's captures live in the lambda object and not in
  // the coroutine frame.
  auto routine = [](std::vector<int>& out) -> Routine {
    out.push_back(1);
    co_await WaitForNextFrame{};
    out.push_back(2);
  };
  host.StartRoutine(routine(seen));
  EXPECT_EQ(seen, std::vector<int>{1});
  runtime.Frame(0.016f);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineTest, PhysicsWaitsStopAtTimeScaleZeroButRealTimeWaitsDoNot) {
  int steps = 0;
  int frames = 0;
  bool realDone = false;
  bool scaledDone = false;
  WaitForSeconds oneSecond(1.0f);
  host.StartRoutine(CountFixedSteps(steps));
  host.StartRoutine(CountFrames(frames));
  host.StartRoutine(AfterRealTime(0.5f, realDone));
  host.StartRoutine(After(oneSecond, scaledDone));
  Time::SetTimeScale(0.0f);
  // Fifty frames of 0.02 s make one unscaled second, enough for the 0.5 s real-time wait, while
  // scaled time stands still. The second loop at scale 1 then yields 50 fixed steps and the full
  // scaled second.
  for (int i = 0; i < 50; ++i) runtime.Frame(0.02f);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(frames, 50);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(scaledDone);
  Time::SetTimeScale(1.0f);
  for (int i = 0; i < 50; ++i) runtime.Frame(0.02f);
  EXPECT_EQ(steps, 50);
  EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, SecondsWaitResumesInTheFirstFrameAtOrPastItsDeadline) {
  bool done = false;
  host.StartRoutine(After(WaitForSeconds(0.1f), done));
  int frames = 0;
  while (!done && frames < 100) {
    runtime.Frame(0.03f);
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // 0.09 s is short of 0.1 s, 0.12 s is past it
}

TEST_F(RoutineTest, SeveralRoutinesShareOneWaitObject) {
  WaitForSeconds shared(0.2f);
  bool first = false;
  bool second = false;
  host.StartRoutine(After(shared, first));
  runtime.Frame(0.1f);
  // Each routine has its own deadline although the wait object is shared: the first is due at 0.2
  // s and the second, started at 0.1 s, at 0.3 s. The frames end at 0.21 s and 0.31 s.
  host.StartRoutine(After(shared, second));
  runtime.Frame(0.11f);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  runtime.Frame(0.1f);
  EXPECT_TRUE(second);
}

TEST_F(RoutineTest, EndsWhenItsComponentOrObjectGoes) {
  int frames = 0;
  host.StartRoutine(CountFrames(frames));
  runtime.Frame(0.02f);
  EXPECT_EQ(frames, 1);
  Destroy(object);
  runtime.Frame(0.02f);  // still alive during this frame
  EXPECT_EQ(frames, 2);
  runtime.Frame(0.02f);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  int frames = 0;
  host.StartRoutine(CountFrames(frames));
  object.SetActive(false);
  runtime.Frame(0.02f);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(runtime.Routines().Count(), 0u);
  // The returned id 0 means that no routine was started.
  EXPECT_EQ(host.StartRoutine(CountFrames(frames)), 0u) << "an inactive object starts no routine";
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child start");
  co_await WaitForEndOfFrame{};
  log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent start");
  co_await Child(log);
  log.push_back("parent after child");
  co_await WaitForNextFrame{};
  log.push_back("parent end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
  std::vector<std::string> log;
  host.StartRoutine(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  // The child resumes at the end of this frame and finishes, and the parent goes on within the
  // same frame. Its own wait for the next frame then holds until the second call.
  runtime.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
  runtime.Frame(0.02f);
  EXPECT_EQ(log.back(), "parent end");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  int flag = 0;
  bool done = false;
  auto routine = [](int& f, bool& d) -> Routine {
    co_await WaitUntil([&f] { return f == 3; });
    d = true;
  };
  host.StartRoutine(routine(flag, done));
  for (int i = 0; i < 3; ++i) {
    runtime.Frame(0.02f);
    EXPECT_FALSE(done);
    // Raised after the frame, so the three checks see 0, 1 and 2, and just the fourth frame sees
    // 3.
    ++flag;
  }
  runtime.Frame(0.02f);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
  int a = 0;
  int b = 0;
  uint64_t first = host.StartRoutine(CountFrames(a));
  host.StartRoutine(CountFrames(b));
  host.StopRoutine(first);
  runtime.Frame(0.02f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace vk::engine
