#pragma once
// The judgement of a finished race, in its fixed order: the score; the experience before the race; the
// route and daily awards; every medal met for the first time, with its award; the medal image of this
// run; the record of the current physics mode; the race time text; the own ghost when the run is the
// fastest on the section; cash and experience; the saved progress record.
//
// It works on the current section of Progress (Progress::CurrentSection, the selection's map, direction
// and section), the awards of the race (Award::Awards) and the physics preference, which picks the
// record slot. The summary window runs it once and shows the result.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/progression/exp.h"

namespace vk::game {

class SummaryJudgement {
 public:
  struct Result {
    int32_t score = 0;     // race time in whole milliseconds
    int32_t cutScore = 0;  // the score in hundredths
    int medalImage = 0;    // 0 none, 1 bronze .. 4 platinum: the best medal this run meets
    std::array<bool, 4> medalsWon{};  // medals newly won by this run
    bool newRecord = false;
    std::string recordText;  // "New record!" or the stored record as clock text
    std::string timeText;    // the race time as clock text
    bool ghostSaved = false;
    Exp exp{0};  // the experience before this race's awards
  };

  static constexpr const char* newRecordText = "New record!";

  // Saves the recording of this run as the player's own ghost; false when nothing could be saved (no
  // recording), which leaves the ghost time as it was.
  using SaveGhost = std::function<bool()>;

  // score / 10 rounded half to even: hundredths of a second.
  static int32_t CutScore(int32_t score);
  // True when the medal is not held yet and its time, cut to hundredths, is not below cutScore.
  static bool ReceiveMedal(bool has, int32_t requirement, int32_t cutScore);
  // `times` are the section's medal times in milliseconds, bronze to platinum. `onNewRecord` plays the
  // new-record sound; either callback may be empty.
  static Result Judge(float raceSeconds, const std::array<int32_t, 4>& times, const SaveGhost& saveGhost,
                      const std::function<void()>& onNewRecord = {});
};

}  // namespace vk::game
