#include "game/race/summary_judgement.h"

#include <algorithm>

#include "engine/core/rounding.h"
#include "game/config/engine.h"
#include "game/progression/award.h"
#include "game/progression/progress.h"
#include "game/race/timer.h"

namespace vk::game {

int32_t SummaryJudgement::CutScore(int32_t score) {
  return static_cast<int32_t>(engine::RoundHalfEvenToInt(static_cast<double>(score) / Engine::Time::hiddenDecimals));
}

bool SummaryJudgement::ReceiveMedal(bool has, int32_t requirement, int32_t cutScore) {
  return !has && CutScore(requirement) >= cutScore;
}

SummaryJudgement::Result SummaryJudgement::Judge(float raceSeconds, const std::array<int32_t, 4>& times,
                                                 const SaveGhost& saveGhost, const std::function<void()>& onNewRecord) {
  Result r;
  // 1. Score and cut score.
  r.score = static_cast<int32_t>(engine::RoundHalfEvenToInt(static_cast<double>(raceSeconds) * Engine::Time::decimals));
  r.cutScore = CutScore(r.score);
  // 2. The experience before the race, for the account window's playback.
  r.exp = Exp::Get();
  // 3. The section's stored progress.
  Progress::Section& progress = Progress::CurrentSection();
  // 4. Primary awards.
  Award::RouteCompleted();
  Progress::GetDailyReward();
  // 5. Medals, bronze to platinum; a medal held already gives nothing again.
  Progress::Medal& medal = progress.medal;
  const std::array<bool, 4> held = {medal.Bronze(), medal.Silver(), medal.Gold(), medal.Platinum()};
  for (int i = 0; i < 4; ++i) {
    if (!ReceiveMedal(held[static_cast<size_t>(i)], times[static_cast<size_t>(i)], r.cutScore)) continue;
    r.medalsWon[static_cast<size_t>(i)] = true;
    switch (i) {
      case 0: medal.SetBronze(true); Award::BronzeMedal(); break;
      case 1: medal.SetSilver(true); Award::SilverMedal(); break;
      case 2: medal.SetGold(true); Award::GoldMedal(); break;
      default: medal.SetPlatinum(true); Award::PlatinumMedal(); break;
    }
  }
  // 6. The medal image of this run alone.
  while (r.medalImage < 4 && CutScore(times[static_cast<size_t>(r.medalImage)]) >= r.cutScore) ++r.medalImage;
  // 7. The record of the current physics mode; an equal time is not a new record.
  if (progress.Record() > 0 && r.score >= progress.Record()) {
    r.recordText = Timer::ConvertScoreToMinutes(progress.Record());
  } else {
    r.newRecord = true;
    r.recordText = newRecordText;
    progress.SetRecord(r.score);
    if (onNewRecord) onNewRecord();
  }
  // 8. The race time.
  r.timeText = Timer::ConvertSecondsToMinutes(raceSeconds);
  // 9. Save: the own ghost (shared by both modes), cash and experience, the record.
  if (progress.ghostTime == 0 || r.score < progress.ghostTime) {
    if (saveGhost && saveGhost()) {
      progress.ghostTime = r.score;
      r.ghostSaved = true;
    }
  }
  int64_t exp = static_cast<int64_t>(Progress::GetExp()) + Award::AllExp();
  Progress::SetExp(static_cast<int32_t>(std::clamp<int64_t>(exp, 0, INT32_MAX)));
  Progress::Pay(-Award::AllMoney());
  Progress::SaveRecord();
  return r;
}

}  // namespace vk::game
