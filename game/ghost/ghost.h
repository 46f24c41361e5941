#pragma once
// The ghost of the race scene. It records the live run as samples every 10 physics steps from "Go"
// to the finish, and replays a stored run (the player's own best, or the built-in run shipped with
// the game, slowed for the silver and gold ghosts) as a translucent car.
//
// Lifecycle: Play at "Set" chooses the file by the ghost option and starts the replay routine; at
// "Go" CreateModel shows the car and Record starts the recording routine; StopRecording at the
// finish; Save from the summary. Both routines run once per physics step and allocate nothing.
//
// Per replay step: show the model at progress counter / d of the current segment (position from the
// Lagrange window, rotation and wheels blended, alpha from the distance to the player's car), then
// move the counter on, and at the segment's end take the next step count of the table and advance
// the window.
//
// Failures never stop the race: a missing, unreadable or too short file, or a car id no car record
// has, means no ghost (or, for Fastest, the built-in ghost after a failed own one). Each outcome is one
// {"event": "ghost"} trace line.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/routine.h"
#include "engine/core/vector3.h"
#include "engine/scene/component.h"
#include "game/car/car_info.h"
#include "game/ghost/ghost_data.h"
#include "game/ghost/ghost_file.h"
#include "game/ghost/ghost_model.h"
#include "game/ghost/ghost_part.h"
#include "game/ghost/ghost_register.h"
#include "game/ghost/ghost_step_table.h"
#include "game/progression/preference.h"

namespace vk::game {

class Car;

// A ghost file that reads but cannot be replayed (too few samples, a time scale out of range).
class GhostReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Ghost : public engine::Behaviour<Ghost> {
 public:
  using Data = GhostData;
  using Model = GhostModel;
  using Register = GhostRegister;

  static constexpr int stampDelay = 10;
  static constexpr int ghostDataAmount = GhostPart::ghostDataAmount;
  // A route shorter than one window is no run worth replaying (a damaged or cut file).
  static constexpr size_t minSamples = ghostDataAmount;
  // Replay time scales outside this range cannot come from a sound file: its step table would not fit.
  static constexpr float minTimeScale = 0.1f;
  static constexpr float maxTimeScale = 25.0f;

  // What the ghost needs of the race selection; the race scene fills it.
  struct Selection {
    std::string mapName;  // the map asset name, D or U, then A, B, C or F
    MapType mapType = MapType::Downhill;
    bool freeRide = false;
  };

  // The ghost of this race as the race command reports it.
  struct Status {
    Preference::CarGhost option = Preference::CarGhost::Disabled;
    std::optional<std::string> file;  // relative name of the file replayed, with ".bin"; none without a ghost
    bool buildIn = false;
    bool shown = false;  // the model was created
  };

  Ghost() = default;
  Ghost(const Ghost& other) : Behaviour(other), selection(other.selection), car(other.car), cars(other.cars) {}

  Selection selection;
  const Car* car = nullptr;                    // the player's car: recorded, and the distance of the fade
  const std::vector<CarInfo>* cars = nullptr;  // the stock's car records, for the model

  // At "Set": chooses the file by the ghost option and starts replay.
  void Play();
  // At "Go": shows the model if replay was prepared.
  void CreateModel();
  // At "Go": starts the recording routine (not in free ride).
  void Record();
  void StopRecording() { isRecording = false; }
  void Stop();
  // Writes the whole recording as the own ghost of the selection; false when there is nothing to write
  // or the write failed (the previous own ghost stays then).
  bool Save();

  // Whether the current option replays the built-in file.
  bool GetBuildInGhost() const;
  // "CarGhost/BuildIn/<map name>" or "CarGhost/Your/<map name>".
  std::string GetFileName(bool buildIn) const { return GhostFile::GetFileName(buildIn, selection.mapName); }

  // Reads a ghost file for replay: an own ghost from the data folder, a built-in one from the packed
  // folder. Throws engine::FileError (missing, unreadable), GhostFileError (damaged) or GhostReplayError.
  static GhostFile ReadForReplay(const std::string& name, bool buildIn);

  const Register& GetRegister() const { return register_; }
  // The save states cut the recording back through this one (Register::Reduce).
  Register& GetRegister() { return register_; }
  bool IsRecording() const { return isRecording; }
  bool IsPlaying() const { return isPlaying; }
  const Status& GetStatus() const { return status; }
  const GhostStepTable& Table() const { return table; }
  const Model& GetModel() const { return model; }
  // Where the model was last shown and its fade (0 .. 1); only meaningful while ModelShown().
  bool ModelShown() const { return model.IsSet() && shownOnce; }
  engine::Vector3 ShownPosition() const { return shownPosition; }
  float ShownAlpha() const { return shownAlpha; }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Recording();
  engine::Routine Replay();
  // Prepares replay from one file; false, with the reason, when the file cannot be used.
  bool Prepare(bool buildIn, std::string& reason);
  void Show(float progress);
  Data Sample() const;

  Register register_;
  bool isRecording = false;
  std::vector<Data> route;
  GhostPart ghostPart;
  Model model;
  bool isPlaying = false;
  GhostStepTable table;
  float lastWheelsXAngle = -90.0f;
  engine::WaitForFixedUpdate wait;
  Status status;
  bool shownOnce = false;
  engine::Vector3 shownPosition{0.0f, 0.0f, 0.0f};
  float shownAlpha = 0.0f;
};

}  // namespace vk::game
