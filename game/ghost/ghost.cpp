/*
 * Runs two routines on the physics step: Recording fills register_ with samples of the live car,
 * and Replay walks a loaded route segment by segment. Prepare reads and checks the file before
 * Replay starts, and Save writes the recording in the form ReadForReplay reads back. Other methods
 * end the routines only by lowering isPlaying or isRecording, which the loops test on each pass.
 */
#include "game/ghost/ghost.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/rounding.h"
#include "engine/platform/file_system.h"
#include "game/car/car.h"
#include "game/config/engine.h"
#include "game/config/trace_writer.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"

namespace vk::game {
namespace {

void TraceGhost(const char* action, const std::string& reason) {
  TraceWriter::Write("ghost", {{"action", action}, {"reason", reason}});
}

}  // namespace

// Under Fastest the built-in ghost is the rival until the section has its platinum medal; from
// then on it is the player's own run.
bool Ghost::GetBuildInGhost() const {
  switch (Preference::carGhost) {
    case Preference::CarGhost::Silver:
    case Preference::CarGhost::Gold:
    case Preference::CarGhost::Platinum: return true;
    case Preference::CarGhost::Fastest: return !Progress::CurrentSection().medal.Platinum();
    default: return false;
  }
}

GhostFile Ghost::ReadForReplay(const std::string& name, bool buildIn) {
  GhostFile file;
  if (buildIn) {
    // Straight from the packed folder: a copy kept in the data folder would outlive the next update of
    // the built-in ghosts and no longer match the shipped medal times.
    file = GhostFile::FromBytes(engine::FileSystem::ReadBytes(Storage::StreamingPath() + name + ".bin"));
  } else {
    file = Storage::DeserializeFile<GhostFile>(name);
  }
  if (file.route.size() < minSamples) {
    throw GhostReplayError("the ghost holds " + std::to_string(file.route.size()) + " samples, fewer than " +
                           std::to_string(minSamples));
  }
  // Written as a negated range so that NaN, which fails every comparison, is rejected too.
  if (!(file.timeScale >= minTimeScale && file.timeScale <= maxTimeScale)) {
    throw GhostReplayError("the ghost's time scale " + std::to_string(file.timeScale) + " is out of range");
  }
  return file;
}

// The status is reset first, so a return without a ghost reports no file. The second attempt runs
// one way only, from a failed own ghost to the built-in one under Fastest.
void Ghost::Play() {
  status = Status{};
  status.option = Preference::carGhost;
  if (selection.freeRide) return TraceGhost("none", "free ride");
  if (Preference::carGhost == Preference::CarGhost::Disabled) return TraceGhost("none", "the ghost option is disabled");
  const bool buildIn = GetBuildInGhost();
  if (!buildIn && !Progress::CurrentSection().IsPlayed()) {
    return TraceGhost("none", "no record of this section in this physics mode");
  }
  std::string reason;
  if (Prepare(buildIn, reason)) return TraceGhost("play", buildIn ? "built-in ghost" : "own ghost");
  if (!buildIn && Preference::carGhost == Preference::CarGhost::Fastest) {
    std::string second;
    if (Prepare(true, second)) return TraceGhost("play", "built-in ghost, the own ghost failed: " + reason);
    reason += "; then the built-in ghost: " + second;
  }
  TraceGhost("none", reason);
}

// Reading errors are caught here and turned into a reason, so Play can try another file.
bool Ghost::Prepare(bool buildIn, std::string& reason) {
  const std::string name = GetFileName(buildIn);
  GhostFile file;
  try {
    file = ReadForReplay(name, buildIn);
  } catch (const std::exception& e) {
    reason = name + ".bin: " + e.what();
    return false;
  }
  table = GhostStepTable::UpdateDelays(file.timeScale, Preference::carGhost, selection.mapType);
  route = std::move(file.route);
  model = Model(file.car.id.value_or(std::string()));
  if (!ghostPart.Begin(route)) {
    reason = name + ".bin: too few samples";
    return false;
  }
  // Status and isPlaying change only once the file has proved usable, so a failed attempt leaves
  // nothing behind in them. The flag must be up before the routine starts, or Replay would end on
  // its first pass.
  status.file = name + ".bin";
  status.buildIn = buildIn;
  isPlaying = true;
  StartRoutine(Replay());
  return true;
}

void Ghost::CreateModel() {
  if (!isPlaying) return;
  if (cars == nullptr || !model.Create(*cars)) {
    return TraceGhost("none", "no car \"" + model.CarId() + "\" to show the ghost with");
  }
  status.shown = true;
  TraceGhost("model", model.CarId());
}

void Ghost::Stop() {
  if (!isPlaying) return;
  // Replay notices the flag on its next pass and then writes the closing trace line.
  isPlaying = false;
}

void Ghost::Record() {
  if (selection.freeRide || car == nullptr) return;
  isRecording = true;
  StartRoutine(Recording());
}

Ghost::Data Ghost::Sample() const { return Data(car->Position(), car->Rotation(), car->WheelsAngle()); }

// The opening sample is taken before the loop. The counter then runs from 1 to 10, and the pass
// that finds it at 10 adds a sample and starts over: passes 10, 20, 30.
engine::Routine Ghost::Recording() {
  register_.Clear();
  register_.Add(Sample());
  int counter = 1;
  for (;;) {
    if (!isRecording) co_return;
    if (counter >= stampDelay) {
      counter = 1;
      register_.Add(Sample());
    } else {
      ++counter;
    }
    co_await wait;
  }
}

// A segment lasts d passes: with d = 4 the model is shown at 0.25, 0.5, 0.75 and 1, then the
// window advances.
engine::Routine Ghost::Replay() {
  int position = table.Next(0);
  int d = table[position];
  if (!ghostPart.Advance()) isPlaying = false;
  int counter = 1;
  for (;;) {
    if (!isPlaying) break;
    // The counter moves on even without a model, so the ghost's timing does not depend on when
    // CreateModel is called.
    if (model.IsSet()) Show(static_cast<float>(counter) / static_cast<float>(d));
    if (counter >= d) {
      position = table.Next(position);
      d = table[position];
      if (!ghostPart.Advance()) isPlaying = false;
      counter = 1;
    } else {
      ++counter;
    }
    co_await wait;
  }
  TraceGhost("stop", "the ghost's run is over");
}

void Ghost::Show(float progress) {
  const engine::Vector3 position = ghostPart.PositionAt(progress);
  model.Place(position, ghostPart.RotationAt(progress));
  const float distance = car != nullptr ? engine::Vector3::Distance(position, car->Position()) : 5.0f;
  // The ghost fades as the player's car gets close: a distance of 2 gives alpha 0.4, and 5 or more
  // gives 1.
  shownAlpha = std::min(distance / 5.0f, 1.0f);
  model.SetAlpha(shownAlpha);
  model.SetWheels(engine::Quaternion::Euler(lastWheelsXAngle, ghostPart.WheelYAt(progress), 0.0f),
                  engine::Quaternion::Euler(lastWheelsXAngle, 0.0f, 0.0f));
  // Nine degrees a step make a full wheel turn in 40 steps, whatever the ghost's speed.
  lastWheelsXAngle = std::fmod(lastWheelsXAngle + 9.0f, 360.0f);
  shownPosition = position;
  shownOnce = true;
}

// An empty recording or a missing car returns false before any file is touched.
bool Ghost::Save() {
  if (register_.Empty() || car == nullptr) return false;
  GhostFile file;
  file.route = register_.Samples();
  file.timeScale = static_cast<float>(engine::RoundHalfEvenDecimals(Engine::timeScaleGhost, 2));
  file.speedScale = static_cast<float>(engine::RoundHalfEvenDecimals(car->SpeedScale(), 2));
  file.car.id = car->GetCarInfo().id;
  file.car.upgrade = car->upgrade;
  try {
    Storage::SerializeToFile(GetFileName(false), file);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("the own ghost could not be saved: ", e.what());
    return false;
  }
}

// Both loops end on these flags.
void Ghost::OnDestroy() {
  isPlaying = false;
  isRecording = false;
}

}  // namespace vk::game
