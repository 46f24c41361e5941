#pragma once
// Routines: C++20 coroutines that run on the main thread and wait for frame phases or time.
//
//   Routine Blink(Image& image) {
//     for (;;) { image.SetVisible(!image.Visible()); co_await WaitForSeconds(0.5f); }
//   }
//   component.StartRoutine(Blink(image));
//
// A routine runs at once until its first wait. The waits are plain values, so several routines may
// share one wait object. A routine may `co_await` another Routine, which then runs as its child until
// it ends. The scheduler resumes waiting routines at fixed points of the frame (see RoutineScheduler)
// and destroys every routine of an owner that is stopped (its component or object destroyed, or the
// object deactivated).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace vk::engine {

class RoutineScheduler;

enum class RoutineWait : uint8_t { None, NextFrame, FixedUpdate, EndOfFrame, ScaledSeconds, RealSeconds, Condition };

// Book-keeping of one started routine, shared by the routine and the children it awaits.
struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> current;  // the innermost child that waits
  const void* owner = nullptr;
  uint64_t id = 0;
  RoutineWait wait = RoutineWait::None;
  double deadline = 0.0;
  const std::function<bool()>* condition = nullptr;
  bool conditionValue = true;       // WaitUntil resumes when condition() == conditionValue
  uint64_t suspendedInPass = 0;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

class Routine {
 public:
  struct FinalAwaiter;
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a routine runs it as a child of the awaiting routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  Handle handle_;
};

namespace detail {
void Suspend(Routine::Handle h, RoutineWait wait, double deadline);
}

// Resumes after the Update pass of the next frame.
struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::NextFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes after the next physics step (never while the time scale is 0).
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::FixedUpdate, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::EndOfFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Resumes in the first frame at least `seconds` of scaled time later.
struct WaitForSeconds {
  float seconds = 0.0f;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first frame at least `seconds` of real time later, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds = 0.0f;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Checks once per frame (after Update) and resumes when the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Checks once per frame and resumes when the condition no longer holds.
struct WaitWhile {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return !condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Owns every started routine. The frame loop calls the Resume passes in frame order:
// ResumeFixedUpdate after each physics step, ResumeFrame after Update, ResumeEndOfFrame after rendering.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine until its first wait; returns its id (still valid for Stop even if it already ended).
  uint64_t Start(Routine routine, const void* owner);
  void Stop(uint64_t id);
  void StopAll(const void* owner);
  void StopEverything();
  bool IsRunning(uint64_t id) const;
  size_t Count() const;

  void ResumeFixedUpdate();
  void ResumeFrame();
  void ResumeEndOfFrame();

  uint64_t CurrentPass() const { return pass_; }

 private:
  void Resume(RoutineState& state);
  template <class Pred>
  void RunPass(Pred ready);
  void Collect();

  std::vector<std::unique_ptr<RoutineState>> states_;
  uint64_t nextId_ = 1;
  uint64_t pass_ = 1;
  int passDepth_ = 0;
};

}  // namespace vk::engine
