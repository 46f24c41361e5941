/*
 * Runs coroutines in steps on behalf of the frame loop. Start takes over a routine's frame and
 * runs it to its first wait; each wait records in the shared RoutineState which frame to resume
 * and what it waits for. The Resume passes pick the states whose wait has ended and continue them,
 * children handing control back to their parents on the way. Stopping only sets a flag, and
 * Collect destroys ended or stopped frames once no pass or start is in progress.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vk::engine {

// --- Routine -----------------------------------------------------------------------------------

Routine::FinalAwaiter Routine::promise_type::final_suspend() noexcept { return {}; }

// Returning a handle transfers control straight to that coroutine, so long chains of children do
// not deepen the stack. The ended frame stays suspended, which keeps its promise readable for a
// stored exception until its owner destroys it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // A child ended: its parent goes on in the same resume.
    RoutineState* state = p.state;
    if (state != nullptr) state->current = p.continuation;
    return p.continuation;
  }
  // Only a routine without a parent gets here; the no-op handle returns control to Resume, which
  // then sees the flag.
  if (p.state != nullptr) p.state->finished = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    // Each frame has one owner, so the source is emptied to prevent a second destroy.
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// The child borrows the parent's state, so a wait at any depth parks the whole routine. Returning
// the child's handle starts it at once, within the same resume.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state != nullptr) child.state->current = handle_;
  return handle_;
}

void Routine::await_resume() {
  // An exception left in the child surfaces at the parent's co_await; if no parent catches it, it
  // reaches the root and is logged by Resume.
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

// --- waits ---------------------------------------------------------------------------------------

namespace detail {

void Suspend(Routine::Handle h, RoutineWait wait, double deadline) {
  RoutineState* state = h.promise().state;
  assert(state != nullptr && "a routine must be started through a scheduler before it waits");
  state->current = h;
  state->wait = wait;
  state->deadline = deadline;
  state->condition = nullptr;
  // RunPass skips a state stamped with the current pass number, so a routine that has just
  // suspended waits for a later pass.
  state->suspendedInPass = state->scheduler->CurrentPass();
}

}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // The deadline is absolute: a 0.5 s wait begun at 10.0 ends at 10.5. Inside a fixed step it
  // counts from that step's time.
  detail::Suspend(h, RoutineWait::ScaledSeconds, Time::Now() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  detail::Suspend(h, RoutineWait::RealSeconds, Time::UnscaledNow() + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  detail::Suspend(h, RoutineWait::Condition, 0.0);
  // Set after Suspend, which clears the pointer. Only the address is kept, so the wait object must
  // outlive the suspension; a temporary in a co_await does, as it lives in the coroutine frame.
  h.promise().state->condition = &condition;
  h.promise().state->conditionValue = true;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  detail::Suspend(h, RoutineWait::Condition, 0.0);
  h.promise().state->condition = &condition;
  h.promise().state->conditionValue = false;
}

// --- scheduler -----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint64_t RoutineScheduler::Start(Routine routine, const void* owner) {
  // Ids start at 1, so 0 matches no routine.
  if (!routine.Valid()) return 0;
  Routine::Handle handle = routine.Release();
  auto state = std::make_unique<RoutineState>();
  state->scheduler = this;
  state->root = handle;
  state->current = handle;
  state->owner = owner;
  state->id = nextId_++;
  state->suspendedInPass = pass_;
  // Must be linked before the first resume, because the first wait looks up its state through the
  // promise.
  handle.promise().state = state.get();
  RoutineState& ref = *state;
  states_.push_back(std::move(state));
  // Copied now because Collect may free the state of a routine that ended at once.
  uint64_t id = ref.id;
  // Holds Collect back while the routine's code runs, since that code may stop routines, including
  // this one.
  ++passDepth_;
  Resume(ref);
  --passDepth_;
  Collect();
  return id;
}

void RoutineScheduler::Resume(RoutineState& state) {
  state.wait = RoutineWait::None;
  state.running = true;
  state.current.resume();
  state.running = false;
  if (state.finished) {
    // The root handle is untyped, so it is rebuilt from its address to reach the promise.
    auto& promise = Routine::Handle::from_address(state.root.address()).promise();
    if (promise.exception) {
      try {
        std::rethrow_exception(promise.exception);
      } catch (const std::exception& e) {
        Log::Error("routine ", state.id, " ended with an error: ", e.what());
      } catch (...) {
        Log::Error("routine ", state.id, " ended with an unknown error");
      }
    }
  }
}

// Marks first and destroys later: during a pass the flagged routine is skipped, and its frame goes
// when the outermost pass ends. An unknown id changes nothing.
void RoutineScheduler::Stop(uint64_t id) {
  for (auto& s : states_) {
    if (s->id == id) s->stopped = true;
  }
  Collect();
}

void RoutineScheduler::StopAll(const void* owner) {
  for (auto& s : states_) {
    if (s->owner == owner) s->stopped = true;
  }
  Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& s : states_) s->stopped = true;
  Collect();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  return std::any_of(states_.begin(), states_.end(),
                     [id](const auto& s) { return s->id == id && !s->finished && !s->stopped; });
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(),
                                           [](const auto& s) { return !s->finished && !s->stopped; }));
}

template <class Pred>
void RoutineScheduler::RunPass(Pred ready) {
  ++pass_;
  ++passDepth_;
  // Routines started during the pass are appended; they already ran up to their first wait.
  size_t count = states_.size();
  for (size_t i = 0; i < count; ++i) {
    // The states live on the heap, so this reference survives growth of the vector when a resumed
    // routine starts another. Nothing is erased mid-pass, which keeps the index valid.
    RoutineState& s = *states_[i];
    if (s.finished || s.stopped || s.running || s.suspendedInPass == pass_) continue;
    if (ready(s)) Resume(s);
  }
  --passDepth_;
  Collect();
}

void RoutineScheduler::ResumeFixedUpdate() {
  RunPass([](const RoutineState& s) { return s.wait == RoutineWait::FixedUpdate; });
}

void RoutineScheduler::ResumeFrame() {
  // Frame times are floats summed in doubles: fifty 0.02 s frames fall a hair short of one second.
  constexpr double kSlack = 1e-6;
  double now = Time::Now() + kSlack;
  double realNow = Time::UnscaledNow() + kSlack;
  RunPass([now, realNow](const RoutineState& s) {
    switch (s.wait) {
      case RoutineWait::NextFrame: return true;
      case RoutineWait::ScaledSeconds: return now >= s.deadline;
      case RoutineWait::RealSeconds: return realNow >= s.deadline;
      // WaitUntil stores true and WaitWhile false, so one comparison serves both.
      case RoutineWait::Condition: return (*s.condition)() == s.conditionValue;
      default: return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  RunPass([](const RoutineState& s) { return s.wait == RoutineWait::EndOfFrame; });
}

void RoutineScheduler::Collect() {
  // Frames are destroyed only when no routine is executing, so a routine may stop itself or its owner.
  if (passDepth_ > 0) return;
  // The stable order keeps the surviving routines resuming in the order they were started.
  auto dead = std::stable_partition(states_.begin(), states_.end(),
                                    [](const auto& s) { return !(s->finished || (s->stopped && !s->running)); });
  std::vector<std::unique_ptr<RoutineState>> doomed;
  doomed.reserve(static_cast<size_t>(states_.end() - dead));
  for (auto it = dead; it != states_.end(); ++it) doomed.push_back(std::move(*it));
  states_.erase(dead, states_.end());
  // Destroying a frame may run destructors that start or stop other routines; states_ is consistent now.
  for (auto& s : doomed) s->root.destroy();
}

}  // namespace vk::engine
