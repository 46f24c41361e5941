#pragma once
// The race from "Go" on: its phase, the pause, the finish and leaving.
//
// Per frame, while the phase is Started: the input step (Control::RunUpdate, which also toggles the
// pause on Escape or the gamepad's second button), then the display's speedometer and clock.
// Per physics step, from "Go" to the finish: a "step" trace event with the clock, the car's place,
// speed, gear and drift stage (only when a trace is written).
//
// Pausing sets the global time scale to 0: physics steps, the clock and every routine that waits for
// a step stand still while the windows keep running per frame.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/progression/exp.h"
#include "game/race/i_finish_listener.h"
#include "game/race/race_phase.h"
#include "game/race/summary_judgement.h"

namespace vk::game {

class CameraController;
class Car;
class Control;
class Ghost;
class Timer;
class UI;

class Controller : public engine::Behaviour<Controller>, public IFinishListener {
 public:
  Controller() { SetEnabled(false); }
  Controller(const Controller& other) : Behaviour(other) {}
  ~Controller() override;

  // The race objects it drives; set by the race scene.
  CameraController* cameraController = nullptr;
  Control* control = nullptr;
  Timer* timer = nullptr;
  Ghost* ghost = nullptr;
  bool pause = false;
  RacePhase racePhase = RacePhase::Countdown;
  // The judgement of the summary, once it has run (the race command reports it).
  std::optional<SummaryJudgement::Result> summary;
  // Pauses and resumes the engine sound; empty while the car has no audio.
  std::function<void(bool paused)> audioController;

  // Paused, or not racing: the display's windows take the navigation then.
  bool IsPause() const { return pause || racePhase != RacePhase::Started; }

  // At "Go": registers in Library, sets the clock running, enables the per-frame update.
  void Begin();
  void Pause();
  static void SetTimeScale(float value);
  // From the finish trigger; every call after the first is ignored.
  void FinishRace() override;
  // The summary's end button: the account window with the experience before the race.
  void EndSummary(const Exp& exp);
  // Before the pause menu loads another scene: time scale 1 again, the brake or reverse lamps off.
  void OnQuit();

  // Physics steps since "Go" (the trace counts them).
  int64_t Steps() const { return steps; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine TraceSteps();

  int64_t steps = 0;
};

}  // namespace vk::game
