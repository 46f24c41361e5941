/*
 * Runs a race from its start to the finish and to quitting. Begin registers the controller in
 * Library, starts the timer, the ghost and the step trace, and sets the phase to Started; while
 * that phase lasts, Update drives the control and the race UI. FinishRace ends the phase, stops
 * what was running and opens the closing screen. Pause works apart from the phase, through the
 * global time scale, and most collaborators are optional and checked for null before use.
 */
#include "game/race/controller.h"

#include "engine/core/time.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/car_physics_drift.h"
#include "game/car/motor.h"
#include "game/config/engine.h"
#include "game/config/trace_writer.h"
#include "game/ghost/ghost.h"
#include "game/input/control.h"
#include "game/input/touch_control.h"
#include "game/race/camera_controller.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/timer.h"
#include "game/race/ui.h"

namespace vk::game {

namespace {

const char* PhaseName(RacePhase phase) {
  switch (phase) {
    case RacePhase::Countdown: return "Countdown";
    case RacePhase::Started: return "Started";
    default: return "Finished";
  }
}

void TracePhase(RacePhase phase) { TraceWriter::Write("phase", {{"phase", PhaseName(phase)}}); }

}  // namespace

// Each pointer is cleared only if it still refers to this object, so a controller that has
// registered since stays in place. OnDestroy does the same; whichever runs second finds nothing
// left to clear.
Controller::~Controller() {
  if (Library::controller == this) Library::controller = nullptr;
  if (Library::finish == this) Library::finish = nullptr;
}

void Controller::OnDestroy() {
  if (Library::controller == this) Library::controller = nullptr;
  if (Library::finish == this) Library::finish = nullptr;
}

void Controller::Begin() {
  Library::controller = this;
  Library::finish = this;
  if (timer != nullptr) timer->Launch();
  if (ghost != nullptr) {
    ghost->CreateModel();
    ghost->Record();
  }
  // The callback captures this controller, so the control must not call it once the controller is
  // gone.
  if (control != nullptr) control->SetPauseToggle([this] { Pause(); });
  racePhase = RacePhase::Started;
  SetEnabled(true);
  TracePhase(racePhase);
  StartRoutine(TraceSteps());
}

engine::Routine Controller::TraceSteps() {
  for (;;) {
    co_await engine::WaitForFixedUpdate{};
    // Counted before the checks below, so step numbers keep pace with the physics steps even while
    // tracing is off or there is no car.
    ++steps;
    if (!TraceWriter::Enabled()) continue;
    const Car* car = Library::car;
    if (car == nullptr) continue;
    engine::Vector3 p = car->transform().Position();
    const char* drift = car->drift ? car->drift->StageName() : nullptr;
    double time = timer != nullptr ? static_cast<double>(timer->GetTimeInSeconds()) : 0.0;
    int gear = car->motor ? car->motor->gear : 0;
    // The two branches keep a null name from being passed as text; the field is then written with
    // a null value.
    TraceWriter::Field driftField = drift != nullptr ? TraceWriter::Field("drift", drift) : TraceWriter::Field("drift", nullptr);
    TraceWriter::Field carField("car", TraceWriter::Field::Point{p.x, p.y, p.z});
    // What a touch scheme makes of the fingers, so a scripted touch run shows what it drove with.
    const auto* touch = control != nullptr ? dynamic_cast<const TouchControl*>(control->GetControl()) : nullptr;
    TraceWriter::Field inputField =
        touch != nullptr ? TraceWriter::Field("input", TraceWriter::Object({{"gas", touch->Gas()},
                                                                           {"brake", touch->Brake()},
                                                                           {"handBrake", touch->HandBrake()},
                                                                           {"wheel", touch->WheelRotation()}}))
                         : TraceWriter::Field("input", TraceWriter::Absent{});
    // The ghost's position and alpha go into the record only while its model is shown; otherwise
    // the record leaves both fields out.
    if (ghost != nullptr && ghost->ModelShown()) {
      engine::Vector3 g = ghost->ShownPosition();
      TraceWriter::Write("step", {{"step", steps}, {"time", time}, carField, {"speed", static_cast<double>(car->Speed())},
                                  {"gear", gear}, driftField, {"ghost", TraceWriter::Field::Point{g.x, g.y, g.z}},
                                  {"ghostAlpha", ghost->ShownAlpha()}, inputField});
    } else {
      TraceWriter::Write("step", {{"step", steps}, {"time", time}, carField, {"speed", static_cast<double>(car->Speed())},
                                  {"gear", gear}, driftField, inputField});
    }
    if (racePhase == RacePhase::Finished) co_return;  // the step of the finish is the last one traced
  }
}

void Controller::Update() {
  // Pausing leaves the phase at Started, so this check does not cut off the control or the UI
  // during a pause.
  if (racePhase != RacePhase::Started) return;
  if (control != nullptr) control->RunUpdate();
  if (Library::ui != nullptr) Library::ui->RunUpdate();
}

void Controller::Pause() {
  pause = !pause;
  if (pause) {
    if (Library::ui != nullptr) Library::ui->ShowMenu();
    SetTimeScale(0.0f);
  } else {
    if (Library::ui != nullptr) Library::ui->Return();
    // Resuming returns to the configured time scale, which need not be 1.
    SetTimeScale(Engine::timeScale);
  }
  if (audioController) audioController(pause);
  TraceWriter::Write("pause", {{"paused", pause}});
}

void Controller::SetTimeScale(float value) { engine::Time::SetTimeScale(value); }

void Controller::FinishRace() {
  // A repeated call does nothing, so the timer, the car and the closing screen are handled once
  // per race.
  if (racePhase == RacePhase::Finished) return;
  // Set before the calls below, so if one of them leads back here it returns at once.
  racePhase = RacePhase::Finished;
  if (timer != nullptr) timer->Stop();
  if (ghost != nullptr) ghost->StopRecording();
  if (cameraController != nullptr) cameraController->Stop();
  if (Library::car != nullptr) Library::car->OnFinish();
  TracePhase(racePhase);
  if (Library::ui == nullptr) return;
  // A free ride goes straight to the menu; any other race shows its summary.
  if (Info::freeRide) {
    Library::ui->ShowMenu();
  } else {
    Library::ui->ShowSummary();
  }
}

void Controller::EndSummary(const Exp& exp) {
  if (Library::ui != nullptr) Library::ui->ShowAccount(exp);
}

void Controller::OnQuit() {
  // Quitting from a pause would otherwise leave the global time scale at 0 for whatever runs next.
  SetTimeScale(Engine::timeScale);
  if (Library::car != nullptr) Library::car->OnQuit();
}

}  // namespace vk::game
